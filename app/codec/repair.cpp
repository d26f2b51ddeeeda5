// Repair and retry of a file that did not decode.
#include "shell/swit.h"

void swit::undectwo(QString &) {}
void swit::nohead(short &) {}
void swit::StripBinaryPrefixAndCheckNames(const QString &, qint32) {}
void swit::multi(const QString &) {}
