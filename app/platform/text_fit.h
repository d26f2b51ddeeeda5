// Fitting the texts of windows laid out in twips to the desktop's fonts, which may be wider than
// the fonts the layout was drawn for.
#pragma once

#include <QLabel>
#include <QList>
#include <QString>

class QAbstractButton;
class QFontMetrics;
class QWidget;

namespace platform {

// text broken into lines (at blanks, or inside a word longer than a line) no wider than width
// pixels at the font of fm.
QString wrapToWidth(const QString &text, const QFontMetrics &fm, int width);

// Breaks an option's or check box's caption into lines that fit its width beside its mark.
void wrapButtonText(QAbstractButton *button);

// Widens a button whose caption does not fit to the caption's width (within its parent).
void widenToText(QAbstractButton *button);

// Lays out a column of widgets given top to bottom: a word-wrapped label takes the height its
// text needs at its width, a button at least its caption's, and a widget that would then reach
// into the one above moves down below it, with those after it. Gives how far the last moved.
int stackToFit(const QList<QWidget *> &widgetsTopDown);

// Makes a panel at least as tall as its lowest child needs.
void growToChildren(QWidget *panel);

// A one-line label for a path: a text too long for it is drawn with its start left out ("…"), so
// that the end, where a file's name is, can be read. text() stays the whole text.
class EndShownLabel : public QLabel {
  Q_OBJECT
public:
  using QLabel::QLabel;
  QString shownText() const; // the text as drawn

protected:
  void paintEvent(QPaintEvent *e) override;
};

} // namespace platform
