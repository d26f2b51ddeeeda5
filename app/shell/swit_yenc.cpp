// yEnc decoder of the main window: measures a post's header and decodes its data beside it.
#include "codec/yenc.h"
#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "shell/swit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kProgressSpan = 5055; // twips
constexpr qint64 kRedrawMs = 40;    // the bar is not redrawn more often

// Decodes the post's data into output, moving the progress bar; replacing: output is replaced
// only once the new one is complete. False when it could not be written.
bool decodeData(swit &w, const QString &path, const QString &output, bool news, bool replacing,
                codec::yenc::Parts &parts) {
  QElapsedTimer clock;
  clock.start();
  qint64 drawn = -kRedrawMs;
  const std::uint64_t offset = std::uint64_t(w.YencDataOffset);
  const auto progress = [&](std::uint64_t done, std::uint64_t total) {
    if (total == 0 || clock.elapsed() - drawn < kRedrawMs) return;
    drawn = clock.elapsed();
    w.SetMainProgress(double(done - std::min(done, offset)) / double(total), kProgressSpan, false);
  };
  const std::string from = platform::nativePath(path), to = platform::nativePath(output);
  return replacing ? codec::yenc::decodeReplacing(from, offset, news, to, progress, &parts)
                   : codec::yenc::decodeFile(from, offset, news, to, progress, &parts);
}

// Parts of a multi-part post that its file does not hold: the output is not complete, and the user
// hears which parts it lacks. True when it is complete.
bool sayMissingParts(const QString &name, const QString &path, const codec::yenc::Parts &parts) {
  if (parts.missingCount == 0) return true;
  QStringList numbers;
  for (std::uint64_t n : parts.missing) numbers << QString::number(n);
  if (parts.missingCount > parts.missing.size())
    numbers << QStringLiteral("%1 more").arg(parts.missingCount - parts.missing.size());
  QString list = numbers.join(QStringLiteral(", "));
  if (numbers.size() > 1) list.replace(list.lastIndexOf(QStringLiteral(", ")), 2, QStringLiteral(" and "));
  platform::showMessage(
      QStringLiteral("The file %1 is not complete: %2 %3 of its %4 parts %5 missing from %6. The parts it holds were "
                     "decoded into it; save every part of the post in one file, or merge them, and decode again.")
          .arg(name, parts.missingCount == 1 ? QStringLiteral("part") : QStringLiteral("parts"), list,
               QString::number(parts.total), parts.missingCount == 1 ? QStringLiteral("is") : QStringLiteral("are"),
               QFileInfo(path).fileName()));
  return false;
}

// An output that could not be written (a full disk, a folder without write access): the empty
// file the free-name step made for it goes, and the user hears of it.
void notDecoded(const swit &w, const QString &folder, const QString &name, bool made) {
  if (made) QFile::remove(platform::joinPath(folder, name));
  platform::showMessage(QStringLiteral("The file %1 could not be decoded: it could not be written in %2.")
                            .arg(name.isEmpty() ? w.YencOutputName : name, QDir::toNativeSeparators(folder)));
}

// Lists the new files in the decoded-files panel, and output as well when it replaced a file of
// its name (which the snapshot already held); an incomplete output is not listed. The current-file
// label showed the post's length during the decode: with new files it is cleared, as after any
// decode, else it shows again what it showed before.
void listDecoded(swit &w, const QString &shownBefore, const QString &output = QString(),
                 const QString &incomplete = QString()) {
  QStringList fresh = w.ListNewFiles();
  if (!output.isEmpty() && !fresh.contains(output)) fresh << output;
  if (!incomplete.isEmpty()) fresh.removeAll(incomplete);
  if (fresh.isEmpty()) w.Label3->setText(shownBefore);
  for (const QString &name : fresh) {
    w.ClearCurrentFile();
    w.ShowDecodedFiles(name);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
  if (!fresh.isEmpty()) w.numberSnapshotRows();
}

} // namespace

void swit::findfirst(const QString &path) {
  ShowMainWindow();
  repaint();
  const codec::yenc::Header h = codec::yenc::measureHeaderOfFile(platform::nativePath(path));
  if (!h.found) return;
  YencOutputName = platform::fromNativePath(h.outputName);
  YencDataOffset = qint32(std::min<std::uint64_t>(h.dataOffset, INT32_MAX));
  // A name that cannot be made a plain file name decodes nothing, as an output that cannot be made.
  if (YencOutputName.isEmpty()) return;
  if (h.newsReader || platform::rt().RawCommandLine.startsWith('&')) getbytestoo(path);
  else getbytes(path);
}

void swit::getbytes(const QString &path) {
  Picture6->move(0, Picture6->y());
  const QString shown = Label3->text();
  Label3->setText(QString::number(QFileInfo(path).size()));
  const QString folder = platform::folderOf(path);
  QString name = YencOutputName;
  // An output named as the post itself takes a free name and never deletes the post.
  const bool isPost = platform::sameFile(platform::joinPath(folder, name), path);
  SnapshotDirectory(folder);
  bool made = false;
  if (isPost)
    name = platform::fromNativePath(
        codec::yenc::freeOutputName(platform::nativePath(folder), platform::nativePath(name), &made));
  // An older file of the name is replaced only by a complete output.
  codec::yenc::Parts parts;
  const bool ok = !name.isEmpty() && decodeData(*this, path, platform::joinPath(folder, name), false, !isPost, parts);
  if (!ok) notDecoded(*this, folder, name, made);
  const bool whole = !ok || sayMissingParts(name, path, parts);
  listDecoded(*this, shown, ok && whole && !isPost ? name : QString(), whole ? QString() : name);
}

void swit::getbytestoo(const QString &path) {
  const QString shown = Label3->text();
  Label3->setText(QString::number(QFileInfo(path).size()));
  const QString folder = platform::folderOf(path);
  bool made = false;
  const QString name = platform::fromNativePath(
      codec::yenc::freeOutputName(platform::nativePath(folder), platform::nativePath(YencOutputName), &made));
  codec::yenc::Parts parts;
  if (name.isEmpty() || !decodeData(*this, path, platform::joinPath(folder, name), true, false, parts)) {
    notDecoded(*this, folder, name, made);
    listDecoded(*this, shown);
    return;
  }
  listDecoded(*this, shown, QString(), sayMissingParts(name, path, parts) ? QString() : name);
}
