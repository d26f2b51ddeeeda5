// File-type association items of the main window's Help menu.
#include "shell/swit.h"

void swit::mkzipdef_Click() {}
void swit::reged_Click() {}
