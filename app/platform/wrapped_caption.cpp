/*
 * Breaks a button's caption into lines by measuring its words in the button's font against the
 * width the style leaves for contents.
 */
#include "platform/wrapped_caption.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace platform {

void wrapCaption(QAbstractButton *button) {
  const QFontMetrics fm(button->font());
  const int lines = button->height() / fm.lineSpacing();
  // Turns earlier line breaks into blanks, so a caption can be wrapped again after a change of
  // font or size.
  const QString caption = button->text().simplified();
  QStyleOptionButton opt;
  opt.initFrom(button);
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<QRadioButton *>(button)) contents = QStyle::SE_RadioButtonContents;
  else if (qobject_cast<QCheckBox *>(button)) contents = QStyle::SE_CheckBoxContents;
  const int room = button->style()->subElementRect(contents, &opt, button).width();
  if (lines < 2 || fm.horizontalAdvance(caption) <= room) {
    button->setText(caption);
    return;
  }
  QString text, line;
  for (const QString &word : caption.split(' ')) {
    const QString longer = line.isEmpty() ? word : line + ' ' + word;
    // A word wider than the room gets a line of its own; the check for an empty line keeps a blank
    // line from going before it.
    if (!line.isEmpty() && fm.horizontalAdvance(longer) > room) {
      text += line + '\n';
      line = word;
    } else {
      line = longer;
    }
  }
  // The last line is still in line, not in text.
  button->setText(text + line);
}

QString captionOf(const QAbstractButton *button) {
  QString caption = button->text();
  caption.replace('\n', ' ');
  return caption;
}

} // namespace platform
