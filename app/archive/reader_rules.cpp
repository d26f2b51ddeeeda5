#include "archive/reader_rules.h"

#include "platform/text_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace archive {

int readerItemValue(const QString &item) {
  const std::string text = item.trimmed().toStdString();
  if (text.empty()) return 0;
  const char c = text[0];
  const bool starts = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
  if (!starts) return 0;
  char *end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v)) return 0;
  return int(std::clamp(std::nearbyint(v), -1.0e9, 1.0e9));
}

ReaderBox readReaderGeometry(const QString &path) {
  ReaderBox box;
  if (!QFileInfo(path).isFile()) return box;
  platform::TextReader in(path);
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
  std::stable_sort(files.begin(), files.end(),
                   [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return files;
}

QStringList bookPages(const QStringList &sortedFiles) {
  QStringList pages;
  for (const QString &f : sortedFiles) {
    const QString key = f.right(3).toLower();
    if (key == "htm" || key == "tml") pages << f;
  }
  return pages;
}

QString pageTitle(const QStringList &lines) {
  QString title;
  const qsizetype n = std::min<qsizetype>(lines.size(), 11);
  for (qsizetype i = 0; i < n; ++i) {
    const qsizetype at = lines[i].indexOf("<title>", 0, Qt::CaseInsensitive);
    if (at < 0) continue;
    const QString rest = lines[i].mid(at + 7);
    if (rest.isEmpty()) {
      title = i + 1 < n ? lines[i + 1] : QString();
      continue;
    }
    const qsizetype close = rest.indexOf('<');
    title = close < 0 ? rest : rest.left(close);
  }
  return title;
}

QString readPageTitle(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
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
  const QString want = QFileInfo(path).absoluteFilePath();
  for (qsizetype i = 0; i < pages.size(); ++i)
    if (!pages[i].isEmpty() && QDir::cleanPath(QFileInfo(pages[i]).absoluteFilePath()) == QDir::cleanPath(want))
      return int(i);
  return -1;
}

} // namespace archive
