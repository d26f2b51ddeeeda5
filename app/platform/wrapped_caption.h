// Option buttons whose captions take more than one line.
#pragma once

#include <QString>

class QAbstractButton;

namespace platform {

// A button draws its caption on one line: a caption wider than the button is broken at its
// blanks onto as many lines as the button is tall enough for (the text keeps its words; line
// breaks stand for the blanks). A caption that fits, or a button one line tall, stays as it is.
void wrapCaption(QAbstractButton *button);

// The caption as written: its line breaks read as the blanks they stand for.
QString captionOf(const QAbstractButton *button);

} // namespace platform
