// BREVEX32: decode/encode library for mail and news attachments.
// Every export has C linkage and is looked up by name. Texts are NUL-terminated bytes owned by the
// caller; buffers that an export rewrites hold 256 bytes, the NUL included.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define BREVEX_API __attribute__((visibility("default")))
#define BREVEX_NAME_BUFFER 256

// Encoding kinds, shared with the program.
enum { BrevexUuencode = 1, BrevexBase64 = 2, BrevexBinHex = 3, BrevexXxencode = 4 };

BREVEX_API int DecodeFile(const char *path, const char *names, int mode);
BREVEX_API int EncodeFile(const char *source, const char *target, int type, int append);
BREVEX_API int GetNumFilesToDecode(const char *path);
BREVEX_API int GetEncodedFile(char *buffer, int index);
BREVEX_API void SetEncodingApplication(const char *name);
BREVEX_API int GetUniqueFileName(char *buffer);
BREVEX_API int ConcatenateRelated(int deleteParts, char *buffer);
BREVEX_API int SplitFile(char *buffer, int partSize);

// Dialogs of the prompting decode modes. The host installs these; without a host every question
// takes its default button and Save As is cancelled.
// Button sets and answers use the classic message-box numbers.
enum {
  BrevexOk = 0,
  BrevexOkCancel = 1,
  BrevexYesNoCancel = 3,
  BrevexYesNo = 4,
  BrevexIdOk = 1,
  BrevexIdCancel = 2,
  BrevexIdYes = 6,
  BrevexIdNo = 7
};
// Shows text under title with the given button set; returns the answer.
typedef int (*BrevexMessageBoxHook)(const char *text, const char *title, int buttons);
// Asks for a file name to save under, starting from buffer (size bytes); returns non-zero and
// rewrites buffer when the user chose a name, 0 when cancelled.
typedef int (*BrevexSaveAsHook)(char *buffer, int size, const char *title);
BREVEX_API void BrevexSetDialogHooks(BrevexMessageBoxHook messageBox, BrevexSaveAsHook saveAs);

#ifdef __cplusplus
}
#endif
