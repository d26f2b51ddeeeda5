/*
 * Reads the first three bytes of a file and compares them with the end of its path to find a
 * picture extension it lacks.
 */
#include "codec/picture_sniff.h"

#include <QFile>

namespace codec {

QString missingPictureExtension(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  const QByteArray head = f.read(3);
  if (head.isEmpty()) return QString();
  const QString lower = path.toLower();
  if (head == "GIF" && !lower.endsWith(QLatin1String(".gif"))) return QStringLiteral(".gif");
  // Where char is signed, byte 255 would compare as -1 without the cast.
  if (static_cast<unsigned char>(head[0]) == 255 && !lower.endsWith(QLatin1String("jpeg")) &&
      !lower.endsWith(QLatin1String(".jpg")))
    return QStringLiteral(".jpg");
  return QString();
}

} // namespace codec
