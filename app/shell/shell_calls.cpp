// The main window's shared operations for the subsystems' windows.
#include "platform/shell_calls.h"

#include "shell/swit.h"

namespace shell {

// The functions here pass their arguments unchanged to the single main window, so other subsystems
// can drive it without including its class. They go straight to swit::instance();
// compressListPaths alone asks first whether the window is loaded.
bool SetCurrentFile(const QString &folder, const QString &fileName) {
  return swit::instance()->SetCurrentFile(folder, fileName);
}
void ClearCurrentFile() { swit::instance()->ClearCurrentFile(); }
QString GetCurrentFilePath() { return swit::instance()->GetCurrentFilePath(); }
void ResetMainOptions() { swit::instance()->ResetMainOptions(); }
void ShowMainWindow() { swit::instance()->ShowMainWindow(); }
void HideMainWindow() { swit::instance()->HideMainWindow(); }
// Hides the label widget directly, with no method of the window in between.
void HideOptionsLabel() { swit::instance()->Label1->hide(); }
void SetMainProgress(double fraction, int spanTwips, bool showPercentage) {
  swit::instance()->SetMainProgress(fraction, spanTwips, showPercentage);
}
void HideMainProgress() { swit::instance()->HideMainProgress(); }
void ShowDecodedFiles(const QString &fileName) { swit::instance()->ShowDecodedFiles(fileName); }
void AddFileToCompressList(const QString &fileName, const QString &fullPath) {
  swit::instance()->AddFileToCompressList(fileName, fullPath);
}
void SetCreateWizardStep(const QString &stepText) { swit::instance()->SetCreateWizardStep(stepText); }
void ShowCreatePanel() { swit::instance()->ShowCreatePanel(); }
void SetStarfieldRunning(bool on) { swit::instance()->SetStarfieldRunning(on); }

// Without a loaded main window there is no list to read, so the answer is an empty list and
// instance() is not called.
QStringList compressListPaths() {
  return swit::isLoaded() ? swit::instance()->FilesToCompress.paths() : QStringList();
}

} // namespace shell
