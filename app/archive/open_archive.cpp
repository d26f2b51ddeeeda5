/*
 * Prepares the current archive for the contents browser. State left by the previous archive is
 * cleared first, then the listing marks an encrypted archive, and only a password that is not
 * found wrong lets the browser load.
 */
#include "archive/open_archive.h"

#include "archive/Form1.h"
#include "archive/archive_names.h"
#include "archive/brallow.h"
#include "archive/password_check.h"
#include "archive/zip_layer.h"
#include "platform/dialogs.h"
#include "platform/program_end.h"
#include "platform/runtime.h"

namespace archive {

using platform::rt;

namespace {

// Asks until a password fits; false when the user gave none (the program then ends).
bool askForPassword() {
  for (;;) {
    const std::optional<QString> answer = platform::askInput(PasswordPrompt, QString(), QString(), true);
    if (!answer || requestPassword(*answer).isEmpty()) return false;
    // Only a definite Wrong asks again. CannotTell is accepted, since another password could not
    // change that answer.
    if (tryArchivePassword(unzipArchivePath(), requestPassword(*answer)) != PasswordFit::Wrong) {
      rt().ArchivePassword = *answer;
      return true;
    }
    platform::showMessage(WrongPasswordMessage);
  }
}

} // namespace

void OpenArchiveFile(const QString &currentFilePath) {
  auto &r = rt();
  r.ArchiveIsEncrypted = false;
  r.ArchivePassword.clear();
  if (r.CommandLineArg.isEmpty() || r.CommandLineArg == "?") r.StartMode = 1;
  if (isArchiveName(r.CurrentFileName)) {
    // Must run before the test below, because the encrypted mark was cleared above and is set
    // during the listing.
    ListIntoHiddenInfoWindow(currentFilePath);
    if (r.ArchiveIsEncrypted && !askForPassword()) {
      platform::endProgram();
      return;
    }
  }
  LoadContentsBrowser();
}

} // namespace archive
