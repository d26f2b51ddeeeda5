// The PICS maker's build: the notice about thumbnails, the pictures flashing by on frmResize while
// their thumbnails are made, the progress panel with both bars while the pictures are copied, the
// file itself, "Done." and the end of the viewer's frame.
#pragma once

#include <QString>
#include <QStringList>

namespace archive {

extern const QString ThumbnailsNotice;

// Writes output from paths (stored under names) and says how it went; true when it was written
// (the viewer's frame is then closed).
bool buildPicsFile(const QString &output, const QStringList &paths, const QStringList &names, bool thumbnails);

} // namespace archive
