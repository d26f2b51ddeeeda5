// Decoded-files panel and virus scan.
#include "shell/swit.h"

void swit::scanbutt() {}
void swit::Command4_Click() {}
void swit::Command5_Click() {}
void swit::Command6_Click() {}
void swit::Command7_Click() {}
void swit::Command8_Click() {}
void swit::List3_DblClick() {}
