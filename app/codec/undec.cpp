// Decode path of the main window.
#include "shell/swit.h"

void swit::undec(QString &) {}
void swit::soso(const QString &) {}
void swit::simmer(const QString &mes) { Label5->setText(mes); }
QString swit::ifex(const QString &base) { return base; }
