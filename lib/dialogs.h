// The library's message boxes and Save As dialog, shown through the host's hooks.
#pragma once

#include <string>

#include "brevex32.h"

namespace brevex {

void SetDialogHooks(BrevexMessageBoxHook messageBox, BrevexSaveAsHook saveAs);

// Shows text under the title "Brevex"; gives the answer (BrevexIdYes, ...). Without a host the
// default button answers: Yes for questions, OK otherwise.
int ShowBox(const std::string &text, int buttons);

// The Save As dialog, starting from name; false when cancelled (always without a host).
bool ChooseSaveFileName(std::string &name);

} // namespace brevex
