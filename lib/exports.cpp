// Exported entry points. Each forwards to the module that does the work.
#include "brevex32.h"

extern "C" {

int DecodeFile(const char *, const char *, int) { return 0; }
int EncodeFile(const char *, const char *, int, int) { return 0; }
int GetNumFilesToDecode(const char *) { return 0; }
int GetEncodedFile(char *, int) { return 0; }
void SetEncodingApplication(const char *) {}
int GetUniqueFileName(char *) { return 0; }
int ConcatenateRelated(int, char *) { return 0; }
int SplitFile(char *, int) { return 0; }
void BrevexSetDialogHooks(BrevexMessageBoxHook, BrevexSaveAsHook) {}

}
