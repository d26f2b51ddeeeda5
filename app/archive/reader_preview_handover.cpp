// The book reader's size preview for a new book. Until the reader is built, no preview is shown:
// the book gets the picture-book wizard's geometry (as wide as the screen, 600 twips less high,
// at the top left corner).
#include "archive/reader_preview.h"

#include "platform/runtime.h"
#include "platform/units.h"

#include <QGuiApplication>
#include <QScreen>

namespace archive {

bool PreviewReaderSize(const QString &) {
  auto &r = platform::rt();
  const QScreen *screen = QGuiApplication::primaryScreen();
  const QSize s = screen ? screen->size() : QSize(1024, 768);
  r.ReaderWidth = platform::pixelsToTwips(s.width());
  r.ReaderHeight = platform::pixelsToTwips(s.height()) - 600;
  r.ReaderTop = 0;
  r.ReaderLeft = 0;
  return false;
}

} // namespace archive
