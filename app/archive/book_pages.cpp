#include "archive/book_pages.h"

#include "archive/book_page.h"
#include "archive/create_wizard.h"
#include "archive/zip_layer.h"
#include "archive/zip_library.h"
#include "platform/file_helpers.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/settings_file.h"
#include "platform/units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <cstdlib>

namespace archive {

namespace {

// A new folder only this process uses, inside folder; empty when none can be made.
QString makeStagingFolder(const QString &folder) {
  // mkdtemp fills in the X's in place, so it needs a buffer it may change. The folder lies inside
  // the output folder, which lets finished files be moved out by a plain rename.
  QByteArray pattern = QFile::encodeName(folder + ".kestrun-book-XXXXXX");
  if (!::mkdtemp(pattern.data())) return {};
  return QFile::decodeName(pattern);
}

// Fails if the file exists, is written short or cannot be flushed; the flush brings out errors
// such as a full disk while the result can still report them.
bool writeNewFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray readCaptionFile(const QString &path) { return platform::readSmallFile(path).value_or(QByteArray()); }

// "index.r29": as wide as the screen, 600 twips less high, at the top left corner.
QByteArray bookGeometry() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  const QSize s = screen ? screen->size() : QSize(1024, 768);
  return readerGeometryText(platform::pixelsToTwips(s.width()), platform::pixelsToTwips(s.height()) - 600, 0, 0);
}

// exists() follows links, so a link to nothing would look like a free name; the second test
// catches it.
bool present(const QString &path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

QString shortList(const QStringList &names) {
  constexpr int Shown = 10;
  QString text = names.mid(0, Shown).join(", ");
  // With 12 names, the first ten are followed by " and 2 more".
  if (names.size() > Shown) text += QString(" and %1 more").arg(names.size() - Shown);
  return text;
}

} // namespace

HtxBookOutcome BuildHtxBook(const HtxBookRequest &request) {
  const QString &folder = request.outputFolder;
  const QString book = folder + request.bookName;
  HtxBookOutcome outcome;
  for (const QString &path : request.paths) {
    if (!platform::IsFileReadable(path)) {
      outcome.end = HtxBookEnd::PictureUnreadable;
      outcome.picture = path;
      return outcome;
    }
  }
  // Pages and copies are made in a private folder, so that nothing of the user's is written over.
  const QString staging = makeStagingFolder(folder);
  if (staging.isEmpty()) {
    outcome.end = HtxBookEnd::NoStagingFolder;
    return outcome;
  }
  const auto cleanUp = [&] { QDir(staging).removeRecursively(); };

  BookLetters letters;
  letters.fontPoints = request.fontPoints;
  letters.bold = request.bold;
  letters.italic = request.italic;
  letters.textColour = platform::bgrFromColor(request.textColour);
  letters.backColour = platform::bgrFromColor(request.backColour);
  letters.coloursChanged = request.coloursChanged;

  QStringList staged; // page files, then "index.r29"
  bool written = true;
  for (int i = 0; i < request.order.size() && written; ++i) {
    const QString page = bookPageFileName(i);
    if (page.isEmpty()) break; // past the last page a book can hold
    bool ok = false;
    const int j = request.order[i].toInt(&ok);
    const bool known = ok && j >= 0 && j < request.paths.size();
    const QString titleRow = known ? request.titles.value(j) : QString();
    const QChar flag = titleRow.isEmpty() ? QChar() : titleRow.front();
    const QString caption = known ? bookCaptionText(readCaptionFile(
                                        platform::joinPath(request.captionFolder, QString("temp%1.txt").arg(j + 1))))
                                  : QString();
    const QString name = known ? QFileInfo(request.paths[j]).fileName() : QString();
    const QString text = bookPage(titleRow.mid(1), name, flag, caption, letters);
    staged << platform::joinPath(staging, page);
    written = writeNewFile(staged.last(), text.toUtf8());
  }
  staged << platform::joinPath(staging, BookGeometryName);
  written = written && writeNewFile(staged.last(), bookGeometry());
  if (!written) {
    cleanUp();
    outcome.end = HtxBookEnd::PagesNotWritten;
    return outcome;
  }

  auto &r = platform::rt();
  r.CurrentFileName = request.bookName;
  r.CurrentFileDir = platform::GetShortPath(wizardFolder(folder));
  r.WorkDir = r.CurrentFileDir;
  r.ArchivePassword = request.password;
  const QStringList packed = request.paths + staged;
  if (!AddWizardListToZip(packed, int(packed.size())) || QFileInfo(book).size() == 0) {
    // The book was empty before (the finish checks made it): a part-written one goes.
    closeZipLibrary();
    QFile::remove(book);
    cleanUp();
    outcome.end = HtxBookEnd::BookNotWritten;
    return outcome;
  }

  QStringList &kept = outcome.kept;
  QStringList &notPlaced = outcome.notPlaced;
  if (!request.onlyTheBook) {
    QSet<QString> placed;
    const auto placeOut = [&](const QString &from, const QString &name) {
      const QString to = folder + name;
      if (placed.contains(name)) return;
      placed.insert(name);
      if (!platform::renameNoReplace(from, to)) (present(to) ? kept : notPlaced) << name;
    };
    for (int i = 0; i < request.paths.size(); ++i) {
      const QString &path = request.paths[i];
      const QString name = QFileInfo(path).fileName();
      const QString to = folder + name;
      // A picture already in the output folder stays as it is.
      if (placed.contains(name) || platform::sameFile(path, to)) {
        placed.insert(name);
        continue;
      }
      const QString copy = platform::joinPath(staging, QString("picture-%1").arg(i));
      if (present(to) || !QFile::copy(path, copy)) {
        placed.insert(name);
        (present(to) ? kept : notPlaced) << name;
        continue;
      }
      placeOut(copy, name);
    }
    for (const QString &file : staged) placeOut(file, QFileInfo(file).fileName());
  }
  cleanUp();
  return outcome;
}

QStringList htxBookMessages(const HtxBookRequest &request, const HtxBookOutcome &outcome) {
  const QString &folder = request.outputFolder;
  const QString book = folder + request.bookName;
  switch (outcome.end) {
  case HtxBookEnd::PictureUnreadable:
    return {"The picture " + outcome.picture + " cannot be read, so the book " + request.bookName + " was not made."};
  case HtxBookEnd::NoStagingFolder:
    return {"The book " + book + " could not be made: this directory cannot be written to."};
  case HtxBookEnd::PagesNotWritten:
    return {"The pages of the book " + book +
            " could not be written. Check that the directory can be written to and has room."};
  case HtxBookEnd::BookNotWritten:
    return {"The book " + book +
            " could not be written. Check that the directory can be written to and that the pictures still exist."};
  case HtxBookEnd::Made: break;
  }
  QStringList texts;
  if (!outcome.kept.isEmpty())
    texts << "These files were already in " + folder +
                 " and were left as they were; the book holds its own: " + shortList(outcome.kept);
  if (!outcome.notPlaced.isEmpty())
    texts << "These files could not be copied into " + folder +
                 "; the book holds them: " + shortList(outcome.notPlaced);
  texts << QStringLiteral("Done.");
  return texts;
}

} // namespace archive
