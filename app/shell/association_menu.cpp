// File-type association items of the main window's Help menu.
#include "shell/regd.h"
#include "shell/swit.h"

void swit::mkzipdef_Click() { shell::OpenZipAssociation(); }
void swit::reged_Click() { shell::OpenAssociationEditor(); }
