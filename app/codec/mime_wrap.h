// The MIME wrap: a Base64 header written in front of a header-less body.
#pragma once

#include <QString>

namespace codec {

// Writes target afresh: the Content-Type, Content-Transfer-Encoding and Content-Disposition lines
// naming `name`, an empty line, then the lines of source from its first line longer than 50
// characters to its end. False when source could not be read or target not written.
bool writeMimeWrap(const QString &source, const QString &target, const QString &name);

} // namespace codec
