// The PICS maker's build: the notice about thumbnails, the pictures flashing by on frmResize while
// their thumbnails are made, the progress panel with both bars while the pictures are copied, the
// file itself.
#pragma once

#include "archive/pics_file.h"

#include <QString>
#include <QStringList>

namespace archive {

extern const QString ThumbnailsNotice;

// Writes output from paths (stored under names), with the pictures flashing by and the progress
// panel shown meanwhile; says nothing, the result tells how it went.
PicsWriteResult buildPicsFile(const QString &output, const QStringList &paths, const QStringList &names,
                              bool thumbnails);

} // namespace archive
