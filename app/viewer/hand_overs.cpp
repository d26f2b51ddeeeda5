// Hand-overs to windows that are built elsewhere, or stand-ins where they are not built yet.
#include "viewer/hand_overs.h"

#include "platform/archive_calls.h"
#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/files.h"
#include "platform/shell_calls.h"
#include "platform/viewer_calls.h"
#include "viewer/frmpic.h"

#include <QFile>
#include <QFileInfo>

namespace viewer::handover {

namespace {

// Copies source to target through a scratch file beside target; target is replaced only by a
// complete copy. False (with nothing left behind) when any step fails.
bool copyFileSafely(const QString &source, const QString &target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QFileInfo to(target);
  const QString scratch = platform::createScratchFile(to.absolutePath(), to.fileName() + ".part");
  if (scratch.isEmpty()) return false;
  QFile out(scratch);
  bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
  QByteArray block;
  while (ok && !(block = in.read(1 << 20)).isEmpty()) ok = out.write(block) == block.size();
  ok = ok && in.atEnd() && out.flush();
  out.close();
  ok = ok && QFileInfo(scratch).size() == in.size() && platform::replaceFile(scratch, target);
  if (!ok) QFile::remove(scratch);
  return ok;
}

} // namespace

bool OpenPictureWindow(const PictureRequest &request) {
  if (frmPic::create(request)) return true;
  platform::showMessage("The picture " + request.path + " could not be opened.");
  return false;
}

void OpenFavoriteListsManager() { viewer::OpenFavoriteListsManager(); }
// The favourites' copy window is not built yet: its item does nothing.
void OpenFavoritesCopyWindow() {}
void CopyFavoritesToBook(bool pics) { archive::LoadWizardPictureList(pics); }
void OpenHelpFile() { shell::OpenHelpFile(); }
void ShowAboutBox() { shell::ShowAboutBox(); }

// The copy-destination window is not built yet: the platform's Save As dialog asks instead.
void ChooseCopyDestination(const QString &caption, const QString &origin, const QString &source) {
  const QString name = QFileInfo(source).fileName().isEmpty() ? caption : QFileInfo(source).fileName();
  const auto target = platform::dialogs().saveFileName(
      {"Copy / save", platform::joinPath(origin.isEmpty() ? QFileInfo(source).absolutePath() : origin, name), QString()});
  if (!target || target->isEmpty()) return;
  if (platform::sameFile(source, *target)) {
    platform::showMessage("The picture can not be copied onto itself.");
    return;
  }
  if (!copyFileSafely(source, *target)) platform::showMessage("The picture could not be copied to " + *target + ".");
}

} // namespace viewer::handover
