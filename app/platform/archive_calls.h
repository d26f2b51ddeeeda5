// Procedures of the archive windows (Form1, brallow, HtxWiz) that other subsystems call.
// The others must not include archive/ headers; each procedure is defined in archive/ and bound at
// link time. Add a declaration here when another subsystem needs to call one.
#pragma once

#include <QString>
#include <QStringList>

namespace archive {

// The picture-book wizard: loaded and shown as the PICS maker.
void SetWizardPicsMode();
// The wizard (as the PICS maker when picsMode) shown with the pictures of the current favourites
// list added to its picture list.
void LoadWizardPictureList(bool picsMode);
// The short form of a path (the wizard's name for it).
QString shortfilename(const QString &sLongFile);

} // namespace archive
