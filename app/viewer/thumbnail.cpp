/*
 * Decodes one picture file for a strip slot, either squeezed to the slot's exact size or cut from
 * its top left corner. Both paths ask the reader for less than the whole picture before reading,
 * then finish in memory what the decoder did not do.
 */
#include "viewer/thumbnail.h"

#include <QImageReader>

namespace viewer {

namespace {

QImage stretched(QImageReader &reader, QSize slot) {
  const QSize stored = reader.size();
  const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  // The scaled size applies before the stored rotation is carried out, so a quarter-turned photo
  // for a 97x80 slot must be decoded at 80x97 to come out as 97x80.
  const QSize decoded = turned ? slot.transposed() : slot;
  // Decoding at a smaller size is what keeps a page of photos fast; never decode larger.
  if (stored.isValid() && (stored.width() > decoded.width() || stored.height() > decoded.height()))
    reader.setScaledSize(decoded);
  QImage image = reader.read();
  if (image.isNull() || image.size() == slot) return image;
  return image.scaled(slot, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage natural(QImageReader &reader, QSize slot) {
  const QSize stored = reader.size();
  if (stored.isValid() && (stored.width() > slot.width() || stored.height() > slot.height()) &&
      reader.supportsOption(QImageIOHandler::ClipRect))
    reader.setClipRect(QRect(QPoint(0, 0), stored.boundedTo(slot)));
  QImage image = reader.read();
  if (image.isNull()) return image;
  return image.copy(QRect(QPoint(0, 0), image.size().boundedTo(slot)));
}

} // namespace

QImage loadThumbnail(const QString &path, SlotKind kind, QSize slot) {
  if (kind == SlotKind::Blank || slot.isEmpty()) return {};
  QImageReader reader(path);
  reader.setAutoTransform(true);
  return kind == SlotKind::Stretched ? stretched(reader, slot) : natural(reader, slot);
}

} // namespace viewer
