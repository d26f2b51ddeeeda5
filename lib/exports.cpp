// Exported entry points. Each forwards to the module that does the work.
#include "brevex32.h"
#include "dialogs.h"
#include "found_names.h"

extern "C" {

int DecodeFile(const char *, const char *, int) { return 0; }
int EncodeFile(const char *, const char *, int, int) { return 0; }
int GetNumFilesToDecode(const char *path) { return brevex::ScanForNames(path); }
int GetEncodedFile(char *buffer, int index) { return brevex::CopyFoundName(buffer, index); }
void SetEncodingApplication(const char *) {}
int GetUniqueFileName(char *buffer) {
  brevex::MakeUniqueFileName(buffer);
  return 0;
}
int ConcatenateRelated(int, char *) { return 0; }
int SplitFile(char *, int) { return 0; }
void BrevexSetDialogHooks(BrevexMessageBoxHook messageBox, BrevexSaveAsHook saveAs) {
  brevex::SetDialogHooks(messageBox, saveAs);
}

}
