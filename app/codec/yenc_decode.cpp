// yEnc decoder of the main window.
#include "shell/swit.h"

void swit::findfirst(const QString &) {}
void swit::getbytes(const QString &) {}
void swit::getbytestoo(const QString &) {}
