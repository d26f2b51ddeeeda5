// Files that run code when opened, and the warning each one gets.
#pragma once

#include <QString>

namespace codec {

enum class RiskyKind { None, Exe, Pif, Scr, Runnable };

// Decided on the last four characters of the path folded to lower case (".exe", ".pif", ".scr");
// on Linux also ".desktop", ".sh" and regular files with an execute bit.
RiskyKind riskyKind(const QString &path);

// The high-risk warning for a kind (empty for None).
QString riskyWarning(RiskyKind kind);

} // namespace codec
