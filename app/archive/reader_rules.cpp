#include "archive/reader_rules.h"

#include "archive/browser_rules.h"
#include "platform/files.h"
#include "platform/settings_file.h"
#include "platform/text_stream.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace archive {

int readerItemValue(const QString &item) {
  const std::string text = item.trimmed().toStdString();
  if (text.empty()) return 0;
  const char c = text[0];
  // strtod also accepts words such as "inf" and "nan", so the first character is checked here;
  // "-inf" still passes and is stopped by the isfinite test.
  const bool starts = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
  if (!starts) return 0;
  char *end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v)) return 0;
  // The clamp comes before the cast because converting a double outside int's range is undefined.
  return int(std::clamp(std::nearbyint(v), -1.0e9, 1.0e9));
}

ReaderBox readReaderGeometry(const QString &path) {
  ReaderBox box;
  if (!QFileInfo(path).isFile()) return box;
  platform::TextReader in(path);
  // The pointers follow the order of the items in the file; when the items run out, the remaining
  // fields keep their 0.
  int *fields[4] = {&box.width, &box.height, &box.top, &box.left};
  for (int *f : fields) {
    const auto item = in.readItem();
    if (!item) break;
    *f = readerItemValue(QString::fromUtf8(item->data(), qsizetype(item->size())));
  }
  return box;
}

namespace {

// One edge: a span past the screen's end moves back, or takes the whole screen when larger.
void keepOnScreen(int &start, int &span, int screen) {
  if (start < 0) start = 0;
  // With a screen of 15360, a start of 9000 and a span of 9000 end at 18000, so start becomes
  // 6360. Values from readerItemValue are at most 1e9, so this sum fits an int.
  if (start + span > screen) {
    if (span > screen) {
      start = 0;
      span = screen;
    } else {
      start = screen - span;
    }
  }
}

} // namespace

ReaderBox clampReaderBox(ReaderBox box, int screenWidth, int screenHeight) {
  // One side that is too small discards the whole box, its place included. The default is cut to
  // the screen first, so centring cannot give a negative place.
  if (box.width < ReaderMinimumWidth || box.height < ReaderMinimumHeight) {
    box.width = std::min(ReaderDefaultWidth, screenWidth);
    box.height = std::min(ReaderDefaultHeight, screenHeight);
    box.left = (screenWidth - box.width) / 2;
    box.top = (screenHeight - box.height) / 2;
    return box;
  }
  keepOnScreen(box.left, box.width, screenWidth);
  keepOnScreen(box.top, box.height, screenHeight);
  return box;
}

QStringList sortedBookFiles(QStringList files) {
  // Whole paths are compared as text, so "10.htm" sorts before "2.htm"; names that differ just in
  // case keep the order they came in.
  std::stable_sort(files.begin(), files.end(),
                   [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return files;
}

namespace {

bool isPageName(const QString &path) {
  const QString key = path.right(3).toLower();
  return key == "htm" || key == "tml";
}

} // namespace

QStringList bookPages(const QStringList &sortedFiles) {
  QStringList pages;
  for (const QString &f : sortedFiles)
    if (isPageName(f)) pages << f;
  return pages;
}

namespace {

// A page opened for reading when it is a regular file within the page cap; -1 for anything else.
int openPage(const QString &path) {
  std::uint64_t size = 0;
  return path.isEmpty() ? -1 : platform::openRegularForReading(path, &size, std::uint64_t(BookPageCap));
}

} // namespace

QString pageRefusal(const QString &path) {
  const QString name = QFileInfo(path).fileName();
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > BookPageCap)
    return "The page " + name + " is not shown: it is larger than " + QString::number(BookPageCap >> 20) +
           " MiB, more than a book page can be.";
  const int fd = openPage(path);
  if (fd < 0) return "The page " + name + " is not shown: it is not a file that can be read.";
  ::close(fd);
  return QString();
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The attributes of the first body tag, names in lower case.
QList<std::pair<QByteArray, QByteArray>> bodyAttributes(const QByteArray &html) {
  QList<std::pair<QByteArray, QByteArray>> attributes;
  const QByteArray lower = html.toLower();
  qsizetype at = 0;
  for (;;) {
    at = lower.indexOf("<body", at);
    if (at < 0) return attributes;
    at += 5;
    if (at >= lower.size() || isBlank(lower[at]) || lower[at] == '>' || lower[at] == '/') break;
  }
  const qsizetype n = lower.size();
  while (at < n && lower[at] != '>') {
    while (at < n && (isBlank(lower[at]) || lower[at] == '/')) ++at;
    const qsizetype nameStart = at;
    while (at < n && !isBlank(lower[at]) && lower[at] != '=' && lower[at] != '>' && lower[at] != '/') ++at;
    const QByteArray name = lower.mid(nameStart, at - nameStart);
    while (at < n && isBlank(lower[at])) ++at;
    QByteArray value;
    if (at < n && lower[at] == '=') {
      ++at;
      while (at < n && isBlank(lower[at])) ++at;
      if (at < n && (lower[at] == '"' || lower[at] == '\'')) {
        const char quote = lower[at++];
        const qsizetype end = lower.indexOf(quote, at);
        const qsizetype stop = end < 0 ? n : end;
        value = lower.mid(at, stop - at);
        at = end < 0 ? n : end + 1;
      } else {
        const qsizetype valueStart = at;
        while (at < n && !isBlank(lower[at]) && lower[at] != '>') ++at;
        value = lower.mid(valueStart, at - valueStart);
      }
    }
    if (!name.isEmpty()) attributes.append({name, value.trimmed()});
    else if (at < n && lower[at] != '>') ++at;
  }
  return attributes;
}

// A colour as a browser reads it ("#00007f", "00007f" or a colour name) in the form "#rrggbb";
// empty when it is none.
QString cssColour(const QByteArray &value) {
  QByteArray v = value;
  if (v.size() == 6 && std::all_of(v.begin(), v.end(), [](char c) { return std::isxdigit(uchar(c)); })) v.prepend('#');
  const QColor c = QColor::fromString(QLatin1StringView(v));
  return c.isValid() ? c.name() : QString();
}

} // namespace

QString bodyColourStyleSheet(const QByteArray &html) {
  QString text, link;
  for (const auto &[name, value] : bodyAttributes(html)) {
    if (name == "text" && text.isEmpty()) text = cssColour(value);
    if (name == "link" && link.isEmpty()) link = cssColour(value);
  }
  QString sheet;
  if (!text.isEmpty()) sheet += "body { color: " + text + " } ";
  if (!link.isEmpty()) sheet += "a[href] { color: " + link + " }";
  return sheet.trimmed();
}

QString pageTitle(const QStringList &lines) {
  QString title;
  const qsizetype n = std::min<qsizetype>(lines.size(), 11);
  for (qsizetype i = 0; i < n; ++i) {
    const qsizetype at = lines[i].indexOf("<title>", 0, Qt::CaseInsensitive);
    if (at < 0) continue;
    const QString rest = lines[i].mid(at + 7);
    if (rest.isEmpty()) {
      // The next line is taken whole, tags included, but the loop still searches it, so a
      // "<title>" there replaces this title.
      title = i + 1 < n ? lines[i + 1] : QString();
      continue;
    }
    const qsizetype close = rest.indexOf('<');
    title = close < 0 ? rest : rest.left(close);
  }
  return title;
}

QString readPageTitle(const QString &path) {
  const int fd = openPage(path);
  if (fd < 0) return QString();
  QFile f;
  if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return QString();
  }
  QStringList lines;
  while (lines.size() < 11 && !f.atEnd()) {
    QByteArray line = f.readLine(64 * 1024);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    lines << QString::fromUtf8(line);
  }
  return pageTitle(lines);
}

int pageIndexOf(const QStringList &pages, const QString &path) {
  if (path.isEmpty()) return -1;
  // Both sides are made absolute and cleaned of "." and ".." parts; case matters and links are not
  // resolved.
  const QString want = QFileInfo(path).absoluteFilePath();
  for (qsizetype i = 0; i < pages.size(); ++i)
    if (!pages[i].isEmpty() && QDir::cleanPath(QFileInfo(pages[i]).absoluteFilePath()) == QDir::cleanPath(want))
      return int(i);
  return -1;
}

// From current -1, which pageIndexOf gives for no page, "next" leads to page 0 and "previous"
// nowhere.
int pageButtonTarget(int index, int current, int count) {
  if (count <= 0) return -1;
  switch (index) {
  case 1: return 0;
  case 2: return current > 0 ? current - 1 : -1;
  case 3: return current < count - 1 ? current + 1 : -1;
  case 4: return count - 1;
  default: return -1;
  }
}

LinkPlan readerLinkPlan(const QUrl &link, const QUrl &current, const QStringList &bookFiles, const QStringList &pages) {
  const QUrl url = current.resolved(link);
  const QString scheme = url.scheme().toLower();
  if (scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto")
    return {LinkAction::OpenOutside, url};
  if (!url.isLocalFile()) return {};
  const QString path = url.toLocalFile();
  if (pageIndexOf(pages, path) >= 0 || (bookFiles.isEmpty() && isPageName(path) && QFileInfo(path).isFile()))
    return {LinkAction::ShowPage, url};
  if (pageIndexOf(bookFiles, path) >= 0) return {LinkAction::OpenBookFile, QUrl::fromLocalFile(path)};
  return {};
}

QStringList readerFilesToDelete(const QStringList &files, const QStringList &extracted,
                                const QStringList &scratchFolders) {
  QStringList doomed;
  for (const QString &f : files) {
    if (f.isEmpty() || !extracted.contains(f)) continue;
    const QString folder = QFileInfo(f).canonicalPath();
    if (std::any_of(scratchFolders.begin(), scratchFolders.end(),
                    [&](const QString &s) { return insideFolder(folder, s); }))
      doomed << f;
  }
  return doomed;
}

} // namespace archive
