// Procedures of the picture viewer's windows (frmMDI, tittwo, frmPic, SavPic) that other
// subsystems call.
// The others must not include viewer/ headers; each procedure is defined in viewer/ and bound at
// link time. Add a declaration here when another subsystem needs to call one.
#pragma once

#include <QString>
#include <QStringList>

namespace viewer {

} // namespace viewer
