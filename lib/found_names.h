// The list of names found in a text, and the exports that fill and read it.
#pragma once

#include "name_list.h"

namespace brevex {

// The library-wide list filled by the last ScanForNames.
NameList &FoundNameList();

// Empties FoundNameList and fills it with the output names that the text's headers give, each
// joined to the text's folder. Gives the count.
int ScanForNames(const char *path);
// Whether ScanForNames passes over data lines where they stand once a name is found (the default),
// or reads every line (the plain way, kept to check the other against).
void UseNameScanSkip(bool skip);
// Copies the index-th found name into a caller's buffer; 0 when there is none or it does not fit.
int CopyFoundName(char *buffer, int index);
// Rewrites the path in a caller's buffer into a name that no file has yet.
void MakeUniqueFileName(char *buffer);

}  // namespace brevex
