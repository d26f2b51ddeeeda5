// The chooser's encoding commands: through the library (uuencode, Base64, BinHex, xxencode) and
// the program's own yEnc encoder. The encoded file lies beside its source.
#include "codec/yenc.h"
#include "platform/brevex_library.h"
#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "shell/cmdg.h"
#include "shell/procedures.h"
#include "shell/swit.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace shell {

namespace {

void refreshChooserFiles() {
  if (cmdg *c = LoadedChooser()) c->refreshFiles();
}

// "Done." when the encoded file was written, else that it was not; then back to the main window.
void finish(bool written, const QString &path) {
  platform::showMessage(written ? QStringLiteral("Done.")
                                : QStringLiteral("The file ") + QFileInfo(path).fileName() +
                                      QStringLiteral(" could not be encoded."));
  refreshChooserFiles();
  CloseChooser();
  swit::instance()->ShowMainWindow();
}

} // namespace

void encod(const QString &path) {
  const int kind = platform::rt().ChooserEncodingKind;
  const QString target = platform::fromNativePath(codec::yenc::libraryTargetPath(platform::nativePath(path), kind));
  bool written = false;
  if (!target.isEmpty() && !platform::sameFile(path, target) && QFileInfo(path).isFile()) {
    const std::optional<int> r = platform::brevex().EncodeFile(path, target, kind, 0);
    written = r && *r != 0;
  }
  refreshChooserFiles();
  swit::instance()->ClearCurrentFile();
  finish(written, path);
}

void yencod(const QString &path) {
  const QString target = platform::fromNativePath(codec::yenc::yencTargetPath(platform::nativePath(path)));
  bool written = false;
  if (!target.isEmpty()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    written = codec::yenc::encodeFile(platform::nativePath(path), platform::nativePath(target));
    QApplication::restoreOverrideCursor();
  }
  refreshChooserFiles();
  finish(written, path);
}

} // namespace shell
