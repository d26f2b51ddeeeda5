// Help and tutorial menu items of the main window.
#include "shell/swit.h"

void swit::intro_Click() {}
void swit::hito_Click() {}
void swit::huse_Click() {}
void swit::rdhlp_Click() {}
void swit::hyto_Click() {}
