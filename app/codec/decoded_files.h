// Rules of the decoded-files panel that need no window.
#pragma once

#include <QString>
#include <optional>

namespace codec {

// The description of a failed file operation, by errno.
QString fileErrorDescription(int error);

// The anti-virus program of "antivir.dat" in programDir (created empty when missing): its first
// item; nullopt when the file is empty or the item is blank.
std::optional<QString> antivirusProgram(const QString &programDir);

} // namespace codec
