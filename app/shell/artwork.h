// The main window's pictures, drawn by code.
#pragma once

#include <QImage>
#include <QSize>

namespace shell::artwork {

QImage windowBackground(QSize size);
QImage splashPicture(QSize size);
QImage progressPicture(QSize size);
QImage viewerButtonPicture(QSize size);     // Image2: the picture viewer
QImage favouritesButtonPicture(QSize size); // Image1: favourite picture lists
QImage programIcon(QSize size);

} // namespace shell::artwork
