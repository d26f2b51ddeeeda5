// Exported entry points. Each forwards to the module that does the work.
#include "brevex32.h"
#include "decode.h"
#include "dialogs.h"
#include "encode.h"
#include "found_names.h"
#include "split.h"

extern "C" {

int DecodeFile(const char *path, const char *names, int mode) { return brevex::DecodeTextFile(path, names, mode); }
// Any non-zero append means append. An exception becomes 0, the value EncodeFileAs also gives for
// a failure, so that none passes through the C interface.
int EncodeFile(const char *source, const char *target, int type, int append) {
  try {
    return brevex::EncodeFileAs(source, target, type, append != 0);
  } catch (...) {
    return 0;
  }
}
// Refills the list of found names that GetEncodedFile reads, dropping the names of the scan
// before, so call it first.
int GetNumFilesToDecode(const char *path) {
  try {
    return brevex::ScanForNames(path);
  } catch (...) {
    return 0;
  }
}
// Gives 0 with the buffer untouched when index has no name or the name does not fit.
int GetEncodedFile(char *buffer, int index) {
  try {
    return brevex::CopyFoundName(buffer, index);
  } catch (...) {
    return 0;
  }
}
void SetEncodingApplication(const char *name) {
  try {
    brevex::SetEncodingApplicationName(name);
  } catch (...) {
  }
}
// The result is 0 on every path; the answer is the text left in buffer, which is empty when no
// free name fits.
int GetUniqueFileName(char *buffer) {
  try {
    brevex::MakeUniqueFileName(buffer);
  } catch (...) {
  }
  return 0;
}
int ConcatenateRelated(int deleteParts, char *buffer) {
  try {
    return brevex::JoinNumberedParts(deleteParts != 0, buffer);
  } catch (...) {
    return 0;
  }
}
int SplitFile(char *buffer, int partSize) {
  try {
    return brevex::SplitNumberedParts(buffer, partSize);
  } catch (...) {
    return 0;
  }
}
void BrevexSetDialogHooks(BrevexMessageBoxHook messageBox, BrevexSaveAsHook saveAs) {
  brevex::SetDialogHooks(messageBox, saveAs);
}
}
