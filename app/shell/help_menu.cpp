// Help and tutorial menu items of the main window.
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "shell/help.h"
#include "shell/swit.h"

namespace {

// An empty list shows nothing, so callers need no check for editions without texts.
void showInTurn(const QStringList &texts) {
  for (const QString &t : texts) platform::showMessage(t);
}

} // namespace

void swit::intro_Click() { showInTurn(shell::introductionTexts(platform::rt().Edition)); }
void swit::hito_Click() { othy(); }
void swit::hyto_Click() { othy(); }
// Both hito and hyto end here, so the two items cannot drift apart.
void swit::othy() { showInTurn(shell::otherDecoderTexts(platform::rt().Edition)); }
void swit::hardd() { showInTurn(shell::decodingAdviceTexts()); }

void swit::huse_Click() {
  // Any answer other than Yes leaves without touching the help file.
  if (platform::askYesNo(shell::kHelpOffer)) shell::OpenHelpFile();
}

void swit::rdhlp_Click() { shell::OpenHelpFile(); }
