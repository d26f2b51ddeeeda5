// Exported entry points. Each forwards to the module that does the work.
#include "brevex32.h"
#include "dialogs.h"
#include "encode.h"
#include "found_names.h"

extern "C" {

int DecodeFile(const char *, const char *, int) { return 0; }
int EncodeFile(const char *source, const char *target, int type, int append) {
  try {
    return brevex::EncodeFileAs(source, target, type, append != 0);
  } catch (...) {
    return 0;
  }
}
int GetNumFilesToDecode(const char *path) { return brevex::ScanForNames(path); }
int GetEncodedFile(char *buffer, int index) { return brevex::CopyFoundName(buffer, index); }
void SetEncodingApplication(const char *name) {
  try {
    brevex::SetEncodingApplicationName(name);
  } catch (...) {
  }
}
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
