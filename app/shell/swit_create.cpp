// Create-archive wizard on the main window's create panel.
#include "shell/swit.h"

void swit::Command1_Click() {}
void swit::Command2_Click() {}
void swit::Command3_Click() {}
void swit::Opti_Click(int) {}
void swit::Option2_Click(int) {}
void swit::Option4_Click() {}
void swit::Dir1_Change() {}
void swit::Drive1_Change() {}
void swit::Text2_Change() {}
