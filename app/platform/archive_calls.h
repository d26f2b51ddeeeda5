// Procedures of the archive windows (Form1, brallow, HtxWiz) that other subsystems call.
// The others must not include archive/ headers; each procedure is defined in archive/ and bound at
// link time. Add a declaration here when another subsystem needs to call one.
#pragma once

#include <QString>
#include <QStringList>

namespace archive {

} // namespace archive
