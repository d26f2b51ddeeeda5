// The main window's shared operations for the subsystems' windows.
#include "platform/shell_calls.h"

#include "shell/swit.h"

namespace shell {

bool SetCurrentFile(const QString &folder, const QString &fileName) {
  return swit::instance()->SetCurrentFile(folder, fileName);
}
void ResetMainOptions() { swit::instance()->ResetMainOptions(); }
void ShowMainWindow() { swit::instance()->ShowMainWindow(); }
void HideMainWindow() { swit::instance()->HideMainWindow(); }
// Reaches into Label1 itself. swit::Form_Load hides the same label when the command line leaves no
// path.
void HideOptionsLabel() { swit::instance()->Label1->hide(); }
void HideMainProgress() { swit::instance()->HideMainProgress(); }
void AddFileToCompressList(const QString &fileName, const QString &fullPath) {
  swit::instance()->AddFileToCompressList(fileName, fullPath);
}

// The calls above use instance() without asking. This one tests loaded() first, so with no main
// window loaded it gives an empty list.
QStringList compressListPaths() { return swit::loaded() ? swit::instance()->FilesToCompress.paths() : QStringList(); }

} // namespace shell
