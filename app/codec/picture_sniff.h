// Recognising GIF and JPEG pictures by their first bytes.
#pragma once

#include <QString>

namespace codec {

// The extension a picture file lacks: ".gif" for a file that begins "GIF" and whose path does not
// end in ".gif", ".jpg" for one that begins with byte 255 and whose path ends in neither "jpeg"
// nor ".jpg" (compared in lower case); empty otherwise or when the file cannot be read.
QString missingPictureExtension(const QString &path);

} // namespace codec
