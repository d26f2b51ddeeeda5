// Pictures read for the preview strip's slots: decoded at the slot's size, so that a page of
// large photos costs little time and memory.
#pragma once

#include "viewer/viewer_rules.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace viewer {

// The picture at path for a slot of the given size in pixels. Stretched: exactly the slot's size
// (proportions not kept), decoded at that size where the format allows. Natural: at its own size,
// cut to the slot. Blank, or a file that cannot be read: a null image.
QImage loadThumbnail(const QString &path, SlotKind kind, QSize slot);

} // namespace viewer
