// The main window's way into an archive.
#include "archive/open_archive.h"
#include "shell/swit.h"

void swit::OpenArchiveFile() { archive::OpenArchiveFile(GetCurrentFilePath()); }
