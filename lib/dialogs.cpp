/*
 * Forwards dialogs to two global hooks that SetDialogHooks replaces together; a null hook selects
 * the built-in answer.
 */
#include "dialogs.h"

#include <cstring>

namespace brevex {
namespace {

BrevexMessageBoxHook g_messageBox = nullptr;
BrevexSaveAsHook g_saveAs = nullptr;

} // namespace

void SetDialogHooks(BrevexMessageBoxHook messageBox, BrevexSaveAsHook saveAs) {
  g_messageBox = messageBox;
  g_saveAs = saveAs;
}

int ShowBox(const std::string &text, int buttons) {
  if (g_messageBox) return g_messageBox(text.c_str(), "Brevex", buttons);
  return buttons == BrevexYesNo || buttons == BrevexYesNoCancel ? BrevexIdYes : BrevexIdOk;
}

bool ChooseSaveFileName(std::string &name) {
  if (!g_saveAs) return false;
  char buffer[1024];
  // A name of 1500 bytes is cut to 1023, leaving room for the zero.
  size_t n = name.size() < sizeof buffer - 1 ? name.size() : sizeof buffer - 1;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  if (!g_saveAs(buffer, sizeof buffer, "Save As")) return false;
  // Bounds the string even if the hook filled the whole buffer.
  buffer[sizeof buffer - 1] = 0;
  name = buffer;
  // An accepted but empty answer also gives false, with name left empty.
  return !name.empty();
}

} // namespace brevex
