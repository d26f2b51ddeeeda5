// yEnc decoder of the main window: measures a post's header and decodes its data beside it.
#include "codec/yenc.h"
#include "platform/file_helpers.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "shell/swit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kProgressSpan = 5055; // twips
constexpr qint64 kRedrawMs = 40;     // the bar is not redrawn more often

// Decodes the post's data into output, moving the progress bar.
void decodeData(swit &w, const QString &path, const QString &output, bool news) {
  QElapsedTimer clock;
  clock.start();
  qint64 drawn = -kRedrawMs;
  const std::uint64_t offset = std::uint64_t(w.YencDataOffset);
  codec::yenc::decodeFile(platform::nativePath(path), offset, news, platform::nativePath(output),
                          [&](std::uint64_t done, std::uint64_t total) {
                            if (total == 0 || clock.elapsed() - drawn < kRedrawMs) return;
                            drawn = clock.elapsed();
                            w.SetMainProgress(double(done - std::min(done, offset)) / double(total), kProgressSpan,
                                              false);
                          });
}

// Lists the new files in the decoded-files panel. The current-file label showed the post's length
// during the decode: with new files it is cleared, as after any decode, else it shows again what
// it showed before.
void listDecoded(swit &w, const QString &shownBefore) {
  const QStringList fresh = w.ListNewFiles();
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
  if (h.newsReader || platform::rt().RawCommandLine.startsWith('&'))
    getbytestoo(path);
  else
    getbytes(path);
}

void swit::getbytes(const QString &path) {
  Picture6->move(0, Picture6->y());
  const QString shown = Label3->text();
  Label3->setText(QString::number(QFileInfo(path).size()));
  const QString folder = platform::folderOf(path);
  QString name = YencOutputName;
  // An output named as the post itself takes a free name and never deletes the post.
  const bool isPost = platform::sameFile(platform::joinPath(folder, name), path);
  if (!isPost) QFile::remove(platform::joinPath(folder, name));
  SnapshotDirectory(folder);
  if (isPost)
    name =
        platform::fromNativePath(codec::yenc::freeOutputName(platform::nativePath(folder), platform::nativePath(name)));
  if (!name.isEmpty()) decodeData(*this, path, platform::joinPath(folder, name), false);
  listDecoded(*this, shown);
}

void swit::getbytestoo(const QString &path) {
  const QString shown = Label3->text();
  Label3->setText(QString::number(QFileInfo(path).size()));
  const QString folder = platform::folderOf(path);
  const QString name = platform::fromNativePath(
      codec::yenc::freeOutputName(platform::nativePath(folder), platform::nativePath(YencOutputName)));
  if (!name.isEmpty()) decodeData(*this, path, platform::joinPath(folder, name), true);
  listDecoded(*this, shown);
}

