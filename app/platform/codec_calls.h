// Procedures of the decoders' windows (the trouble guide, the merge) that other subsystems call.
// The others must not include codec/ headers; each procedure is defined in codec/ and bound at
// link time. Add a declaration here when another subsystem needs to call one.
#pragma once

#include <QString>
#include <QStringList>

namespace codec {

} // namespace codec
