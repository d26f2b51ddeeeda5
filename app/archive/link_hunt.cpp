/*
 * Finds the pictures and pages that a web page links to in its own folder. The scan reads the page
 * piece by piece, looks at each "=" that ends a known attribute, cuts out the value, reduces it to
 * a plain file name and keeps it if that file is readable. Results are appended to the caller's
 * PageLinks, so several pages can share one list without repeats.
 */
#include "archive/link_hunt.h"

#include "platform/file_helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace archive {

namespace {

constexpr qint64 LinePiece = 1 << 20; // a longer line is read in pieces of this size

bool isPageName(const QString &name) {
  const QString tail = name.right(3).toLower();
  return tail == "htm" || tail == "tml";
}

bool isPictureName(const QString &name) {
  const QString tail = name.right(3).toLower();
  return tail == "peg" || tail == "jpg" || tail == "gif" || tail == "bmp";
}

// Keeps the order of first finding; names that differ only in case count as different.
void appendNew(QStringList &list, const QString &value) {
  if (!list.contains(value)) list << value;
}

} // namespace

QString attributeValue(const QString &afterEquals) {
  if (afterEquals.isEmpty()) return QString();
  const QChar first = afterEquals[0];
  if (first == '"' || first == '\'') {
    // The search starts behind the opening quote. For "a b.jpg" in quotes the closing one is at 8,
    // so 7 characters are taken; without one, -1 takes the rest.
    const qsizetype close = afterEquals.indexOf(first, 1);
    return afterEquals.mid(1, close < 0 ? -1 : close - 1);
  }
  static const QRegularExpression end(QStringLiteral("[\\s>]"));
  const qsizetype stop = afterEquals.indexOf(end);
  return afterEquals.left(stop < 0 ? afterEquals.size() : stop);
}

QString linkedFileName(const QString &value) {
  QString name = value.trimmed();
  // The cut comes before the checks, so a slash behind "?" does not refuse the link:
  // "page.htm?x=a/b" gives "page.htm".
  const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[#?]")));
  if (cut >= 0) name.truncate(cut);
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  if (name.isEmpty() || name.contains(scheme) || name.contains('/') || name.contains('\\') || name.contains(QChar(0)) ||
      name == "." || name.contains(".."))
    return QString();
  return name;
}

void scanPageForValidLinks(const QString &pagePath, PageLinks &found) {
  if (!isPageName(pagePath)) return;
  QFile page(pagePath);
  if (!platform::IsFileReadable(pagePath) || !page.open(QIODevice::ReadOnly)) return;
  const QString folder = QFileInfo(pagePath).absolutePath() + '/';
  // Each mark is six characters long, so "g src=" stands for the end of "img src=" and "round="
  // for that of "background=".
  static const QString marks[] = {QStringLiteral(" href="), QStringLiteral("g src="), QStringLiteral("round=")};
  while (!page.atEnd()) {
    const QString line = QString::fromUtf8(page.readLine(LinePiece));
    // Starting at 5 leaves room for the five characters before "=". In "<a href=" the sign is at 7
    // and positions 2 to 7 are compared. The value is cut from the unlowered line, as file names
    // keep their case.
    const QString lower = line.toLower();
    // Every "=" that ends one of the marks, from the line's start.
    for (qsizetype eq = lower.indexOf('=', 5); eq >= 0; eq = lower.indexOf('=', eq + 1)) {
      const QStringView six = QStringView(lower).mid(eq - 5, 6);
      if (std::none_of(std::begin(marks), std::end(marks), [&](const QString &m) { return six == m; })) continue;
      const QString name = linkedFileName(attributeValue(line.mid(eq + 1)));
      if (name.isEmpty() || !platform::IsFileReadable(folder + name)) continue;
      if (isPictureName(name)) appendNew(found.images, name);
      else if (isPageName(name)) appendNew(found.pages, name);
    }
  }
}

} // namespace archive
