/*
 * Measures label and button texts with their fonts and lists the ones that need more room than
 * they have. cutTexts visits the window and its descendants, leaves out hidden or parked widgets,
 * and hands each label or button to its own check. The checks append a line per problem to one
 * shared list, and textsFit turns that list into an assertion. Sizes are taken as they stand, so
 * the layout must be done before the call.
 */
#include "testsupport/readable_text.h"

#include "platform/text_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

namespace testing_support {
namespace {

// The text as drawn: "&x" marks a mnemonic, "&&" is one "&".
QString withoutMnemonics(const QString &text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skipping the mark and then adding the next character covers both cases: "&File" gives "File"
    // and "A&&B" gives "A&B". A single "&" at the very end has nothing to mark and stays.
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

QString describe(const QWidget *w, const QString &text) {
  QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  return name + " \"" + text.left(40) + (text.size() > 40 ? "...\"" : "\"");
}

int widestLine(const QFontMetrics &fm, const QString &text) {
  int widest = 0;
  // Manual line breaks are measured apart, since the width needed is that of the longest line and
  // not of the whole text.
  for (const QString &line : text.split(u'\n')) widest = qMax(widest, fm.horizontalAdvance(line));
  return widest;
}

void checkLabel(const QLabel *label, QStringList &cut) {
  // A label with a picture shows that instead of text, so there is nothing to measure.
  if (label->text().isEmpty() || !label->pixmap().isNull()) return;
  // contentsRect leaves out the frame but not the label's margin, which is taken off on each side
  // here.
  const QRect room =
      label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
  const bool rich = label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
  // A path label draws a text too long for it with its start left out.
  const auto *endShown = qobject_cast<const platform::EndShownLabel *>(label);
  QString plain = endShown ? endShown->shownText() : label->text();
  // Tags would count as width, so the markup is reduced to its text. That text is then measured in
  // the label's own font.
  if (rich && !endShown) {
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    doc.setHtml(label->text());
    plain = doc.toPlainText();
  }
  // A label draws "&" as a mnemonic only when it has a buddy.
  if (!rich && label->buddy()) plain = withoutMnemonics(plain);
  const QFontMetrics fm(label->font());
  if (!label->wordWrap()) {
    if (widestLine(fm, plain) > room.width())
      cut << describe(label, plain) +
                 QStringLiteral(" needs %1 px, has %2").arg(widestLine(fm, plain)).arg(room.width());
    const int lines = static_cast<int>(plain.count(u'\n')) + 1;
    // Line spacing includes the gap between lines, which the last line does not need: three lines
    // with spacing 18 and height 16 take 2 * 18 + 16 = 52 px.
    const int tall = (lines - 1) * fm.lineSpacing() + fm.height();
    if (tall > room.height())
      cut << describe(label, plain) + QStringLiteral(" needs %1 px of height, has %2").arg(tall).arg(room.height());
    return;
  }
  // Wrapped: no word wider than the label, and every line inside its height.
  for (const QString &word : plain.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    if (fm.horizontalAdvance(word) > room.width()) {
      // Wrapping breaks only between words, so a wider word is cut at any height. One such word is
      // enough to report, and the height is then not tested.
      cut << describe(label, word) + QStringLiteral(" (a word) is wider than %1 px").arg(room.width());
      return;
    }
  // The width is fixed and the height practically unlimited, so the returned rectangle shows how
  // tall the wrapped text wants to be.
  const QRect needed =
      fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap | label->alignment(), plain);
  if (needed.height() > room.height())
    cut << describe(label, plain) +
               QStringLiteral(" needs %1 px of height, has %2").arg(needed.height()).arg(room.height());
}

void checkButton(const QAbstractButton *button, QStringList &cut) {
  if (button->text().isEmpty()) return;
  QStyleOptionButton option;
  // The style subtracts borders and the mark of a check box or option button according to this
  // option, so it is filled from the real control.
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QRadioButton *>(button)) contents = QStyle::SE_RadioButtonContents;
  else if (qobject_cast<const QCheckBox *>(button)) contents = QStyle::SE_CheckBoxContents;
  QRect room = button->style()->subElementRect(contents, &option, button);
  int width = room.width();
  // Icon and caption share the contents area, so the icon's width and 4 px more are taken off
  // before comparing.
  if (!button->icon().isNull()) width -= button->iconSize().width() + 4;
  const QString text = withoutMnemonics(button->text());
  const int needed = widestLine(QFontMetrics(button->font()), text);
  if (needed > width) cut << describe(button, text) + QStringLiteral(" needs %1 px, has %2").arg(needed).arg(width);
  const int tall = QFontMetrics(button->font()).height();
  // Height is compared with the whole button, while width uses the smaller contents area.
  if (tall > button->height())
    cut << describe(button, text) + QStringLiteral(" needs %1 px of height, has %2").arg(tall).arg(button->height());
}

// Whether any of w shows inside window: controls parked outside their panel are not seen.
bool showsInside(const QWidget *w, const QWidget *window) {
  QRect r = w->rect();
  for (const QWidget *p = w; p != window && p->parentWidget(); p = p->parentWidget()) {
    // Moves the rectangle into the parent's coordinates and cuts it to the parent, level by level.
    // A child at x 90 with width 20 in a panel 100 wide keeps x 90 to 99 and counts as seen; at x
    // 100 nothing is left.
    r = r.translated(p->pos()) & p->parentWidget()->rect();
    if (r.isEmpty()) return false;
  }
  return true;
}

} // namespace

QStringList cutTexts(const QWidget *window) {
  QStringList cut;
  // findChildren gives only descendants, so the window is put in first; it may itself be a single
  // label or button.
  QList<const QWidget *> widgets{window};
  for (const QWidget *w : window->findChildren<const QWidget *>()) widgets << w;
  for (const QWidget *w : widgets) {
    // isVisibleTo asks whether the widget would show if the window did, so a window not yet shown
    // can be checked too.
    if (w != window && (!w->isVisibleTo(window) || !showsInside(w, window))) continue;
    if (auto *label = qobject_cast<const QLabel *>(w)) checkLabel(label, cut);
    else if (auto *button = qobject_cast<const QAbstractButton *>(w)) checkButton(button, cut);
  }
  return cut;
}

::testing::AssertionResult textsFit(const QWidget *window) {
  const QStringList cut = cutTexts(window);
  if (cut.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "texts cut off:\n  " << cut.join("\n  ").toStdString();
}

} // namespace testing_support
