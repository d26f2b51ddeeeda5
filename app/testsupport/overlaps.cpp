/*
 * Finds layout faults by comparing widget rectangles, without drawing anything. One check walks a
 * panel and compares each pair of placed siblings, then goes down into plain containers; the other
 * compares the child windows of an MDI area with its viewport. Both first gather a list of
 * descriptions, and the assertion forms turn an empty list into success and a filled one into a
 * failure message. Geometry must be settled before a call, since the rectangles are read as they
 * stand.
 */
#include "testsupport/overlaps.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace testing_support {

namespace {

QString describe(const QWidget *w) {
  QString text;
  if (const auto *l = qobject_cast<const QLabel *>(w)) text = l->text();
  else if (const auto *b = qobject_cast<const QAbstractButton *>(w)) text = b->text();
  const QString name = w->objectName().isEmpty() ? QString() : " " + w->objectName();
  return QString(w->metaObject()->className()) + name + (text.isEmpty() ? QString() : " \"" + text.left(30) + "\"");
}

// Only a widget that fills its own background counts as hiding what lies below it.
bool opaque(const QWidget *w) { return w->autoFillBackground(); }

// The shown children of parent that lie inside its area, in stacking order (lowest first).
QList<const QWidget *> placedChildren(const QWidget *parent) {
  QList<const QWidget *> out;
  for (const QObject *o : parent->children()) {
    const auto *w = qobject_cast<const QWidget *>(o);
    // The whole rectangle must fit in the parent, so a child that sticks out by one pixel is left
    // out just like a parked one.
    if (w && !w->isWindow() && !w->isHidden() && parent->rect().contains(w->geometry())) out << w;
  }
  return out;
}

void collect(const QWidget *parent, QStringList &found) {
  const QList<const QWidget *> kids = placedChildren(parent);
  // Each pair is looked at once, and since the list runs from lowest to highest, kids[j] is the
  // one on top. Controls that only touch do not intersect: x 0 to 9 beside x 10 to 19 passes.
  for (int i = 0; i < kids.size(); ++i)
    for (int j = i + 1; j < kids.size(); ++j) {
      const QRect a = kids[i]->geometry(), b = kids[j]->geometry();
      if (!a.intersects(b)) continue;
      if (opaque(kids[j]) && b.contains(a)) continue; // covered whole by the panel above it
      found << describe(kids[i]) + " / " + describe(kids[j]);
    }
  // The exact class is compared because QLabel and the list views derive from QFrame too, and a
  // cast would lead into their inner parts. Rectangles are relative to the parent, so each level
  // is compared only within itself.
  for (const QWidget *k : kids)
    if (k->metaObject() == &QFrame::staticMetaObject || k->metaObject() == &QWidget::staticMetaObject ||
        k->inherits("shell::PictureBox"))
      collect(k, found); // plain panels and frames; not the parts of lists and boxes
}

} // namespace

QStringList overlappingControls(const QWidget *panel) {
  QStringList found;
  collect(panel, found);
  return found;
}

::testing::AssertionResult noOverlaps(const QWidget *panel) {
  const QStringList found = overlappingControls(panel);
  if (found.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "controls drawn over one another:\n  " << found.join("\n  ").toStdString();
}

QStringList windowsOutside(const QMdiArea *area) {
  QStringList outside;
  // Child windows are placed in viewport coordinates, so their geometry can be compared with this
  // rectangle directly.
  const QRect room = area->viewport()->rect();
  for (const QMdiSubWindow *sub : area->subWindowList()) {
    // A maximized window is skipped, as its frame may reach past the room by design.
    if (!sub->isVisible() || sub->isMaximized() || room.contains(sub->geometry())) continue;
    const QRect g = sub->geometry();
    // The inner widget's title is preferred; the frame's own title serves when the child window is
    // empty.
    const QString title = sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle();
    outside << QStringLiteral("\"%1\" at %2,%3 %4x%5 in a room of %6x%7")
                   .arg(title)
                   .arg(g.x())
                   .arg(g.y())
                   .arg(g.width())
                   .arg(g.height())
                   .arg(room.width())
                   .arg(room.height());
  }
  return outside;
}

::testing::AssertionResult noWindowOutside(const QMdiArea *area) {
  const QStringList outside = windowsOutside(area);
  if (outside.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "windows outside the frame:\n  " << outside.join("\n  ").toStdString();
}

} // namespace testing_support
