/*
 * Drives widgets with simulated mouse and key input and reports each step as an assertion result,
 * so the first obstacle ends the press with its reason. Control clicks pass through reachable,
 * then go to the top-level window at mapped coordinates, where Qt itself picks the receiver. Row,
 * option and pop-up presses first work out a point and then use the same route or the pop-up's own
 * viewport. Menu choices find the chain of menus, open each one in turn and confirm that the
 * item's triggered signal came. Windows must already be shown, and key presses also need the
 * window to become active.
 */
#include "testsupport/press.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testing_support {

namespace {

std::string nameOf(const QWidget *w) {
  const std::string name = w->objectName().toStdString();
  const std::string kind = w->metaObject()->className();
  return name.empty() ? kind : kind + " " + name;
}

std::string nameOf(const QAction *a) { return "\"" + a->text().toStdString() + "\""; }

// The chain of menus from menu down to the one that holds item; empty when item is in none.
QList<QMenu *> pathTo(QMenu *menu, QAction *item) {
  // A direct hit ends the search, so the result runs from the outermost menu to the holder: an
  // item in Recent under File gives File, Recent.
  if (menu->actions().contains(item)) return {menu};
  for (QAction *a : menu->actions())
    if (QMenu *sub = a->menu(); sub && sub != menu)
      if (QList<QMenu *> rest = pathTo(sub, item); !rest.isEmpty()) return QList<QMenu *>{menu} + rest;
  return {};
}

QWindow *windowOf(QWidget *w) {
  QWidget *top = w->window();
  // This is null until the top-level widget has a native window, so callers test it before sending
  // events.
  return top->windowHandle();
}

// The mouse at point `at` of w, sent to its window as the window system would.
::testing::AssertionResult mouse(QWidget *w, QPoint at, bool twice, Qt::MouseButton button) {
  // A null point stands for the middle, so the exact corner 0,0 cannot be asked for.
  if (at.isNull()) at = w->rect().center();
  // The check comes before the event, because a click sent to a covered spot would go to the
  // covering control and the test would blame the wrong handler.
  if (::testing::AssertionResult r = reachable(w, at); !r) return r;
  QWindow *window = windowOf(w);
  if (!window) return ::testing::AssertionFailure() << nameOf(w) << " has no window";
  // The event is sent to the window, not the control, so the point has to be in window
  // coordinates.
  const QPoint p = w->mapTo(w->window(), at);
  if (twice) QTest::mouseDClick(window, button, Qt::NoModifier, p);
  else QTest::mouseClick(window, button, Qt::NoModifier, p);
  return ::testing::AssertionSuccess();
}

// Finds the entry that opens a given submenu; its place and state belong to the parent menu.
QAction *menuActionIn(const QList<QAction *> &actions, QMenu *menu) {
  for (QAction *a : actions)
    if (a->menu() == menu) return a;
  return nullptr;
}

} // namespace

::testing::AssertionResult reachable(QWidget *w, QPoint at) {
  if (!w) return ::testing::AssertionFailure() << "no control";
  if (at.isNull()) at = w->rect().center();
  if (!w->isVisible()) return ::testing::AssertionFailure() << nameOf(w) << " is not shown";
  if (!w->isEnabled()) return ::testing::AssertionFailure() << nameOf(w) << " is disabled";
  QWidget *top = w->window();
  const QPoint p = w->mapTo(top, at);
  if (!top->rect().contains(p))
    return ::testing::AssertionFailure() << nameOf(w) << " lies outside its window at " << p.x() << "," << p.y();
  // childAt gives the deepest visible child at the point, or null when only the window's own
  // surface is there.
  QWidget *hit = top->childAt(p);
  if (!hit) hit = top;
  // A hit on a descendant counts as reaching w, since composite controls such as lists take the
  // mouse through an inner viewport.
  if (hit != w && !w->isAncestorOf(hit))
    return ::testing::AssertionFailure() << nameOf(w) << " is covered by " << nameOf(hit);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult click(QWidget *w, Qt::MouseButton button, QPoint at) { return mouse(w, at, false, button); }

::testing::AssertionResult doubleClick(QWidget *w, QPoint at) { return mouse(w, at, true, Qt::LeftButton); }

::testing::AssertionResult clickOption(QAbstractButton *option) {
  if (!option) return ::testing::AssertionFailure() << "no option";
  QStyleOptionButton look;
  // The style computes the click area from this option, so it needs the control's state, font and
  // size as well as the caption set below.
  look.initFrom(option);
  look.text = option->text();
  // Whatever is not a check box is measured as an option button.
  const bool box = qobject_cast<QCheckBox *>(option) != nullptr;
  const QRect takes = option->style()->subElementRect(
      box ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &look, option);
  // The area is cut to the control first, so that a caption wider than the button does not push
  // the middle outside it.
  return click(option, Qt::LeftButton, takes.intersected(option->rect()).center());
}

::testing::AssertionResult hover(QWidget *w, QPoint at) {
  if (at.isNull()) at = w->rect().center();
  if (::testing::AssertionResult r = reachable(w, at); !r) return r;
  QWindow *window = windowOf(w);
  if (!window) return ::testing::AssertionFailure() << nameOf(w) << " has no window";
  QTest::mouseMove(window, w->mapTo(w->window(), at));
  return ::testing::AssertionSuccess();
}

namespace {

// The middle of a list's row, scrolled into view; false when there is no such row to see.
::testing::AssertionResult rowPlace(QAbstractItemView *list, int row, QPoint &at) {
  if (!list || !list->model() || row < 0 || row >= list->model()->rowCount())
    return ::testing::AssertionFailure() << "no row " << row;
  const QModelIndex ix = list->model()->index(row, 0, list->rootIndex());
  // Scrolling must come before visualRect, which gives the row's place at the current scroll
  // position.
  list->scrollTo(ix);
  const QRect r = list->visualRect(ix);
  if (r.isEmpty()) return ::testing::AssertionFailure() << "row " << row << " is not shown";
  at = r.center();
  return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult clickRow(QAbstractItemView *list, int row, Qt::MouseButton button) {
  QPoint at;
  if (::testing::AssertionResult r = rowPlace(list, row, at); !r) return r;
  // The row's point is in viewport coordinates, so the viewport is clicked and not the list, whose
  // frame would shift the point.
  return click(list->viewport(), button, at);
}

::testing::AssertionResult doubleClickRow(QAbstractItemView *list, int row) {
  QPoint at;
  if (::testing::AssertionResult r = rowPlace(list, row, at); !r) return r;
  return doubleClick(list->viewport(), at);
}

namespace {

::testing::AssertionResult popupChoice(QComboBox *box, int index, bool byKeys) {
  if (!box || index < 0 || index >= box->count()) return ::testing::AssertionFailure() << "no item " << index;
  QAbstractItemView *view = box->view();
  if (byKeys) {
    if (::testing::AssertionResult r = pressKeyOn(box, QKeySequence(Qt::AltModifier | Qt::Key_Down)); !r) return r;
  } else if (::testing::AssertionResult r = click(box); !r) {
    return r;
  }
  // The pop-up may appear only after further events, so this handles events for up to a second and
  // stops as soon as the list shows.
  if (!QTest::qWaitFor([view] { return view->isVisible(); }, 1000))
    return ::testing::AssertionFailure() << nameOf(box) << "'s pop-up did not open";
  // The combo box may show another column or a subtree of its model, so the index is built from
  // its own column and root.
  const QModelIndex ix = box->model()->index(index, box->modelColumn(), box->rootModelIndex());
  if (byKeys) {
    // The row is read once and then counted along, one key per step: from row 1 to 4 is three
    // Downs, from 5 to 3 two Ups. If the view skips a row, such as a disabled one, the count no
    // longer matches and the last check reports it.
    for (int row = view->currentIndex().row(); row != index; row += row < index ? 1 : -1)
      QTest::keyClick(view, row < index ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
  } else {
    view->scrollTo(ix);
    const QRect place = view->visualRect(ix);
    if (place.isEmpty()) return ::testing::AssertionFailure() << "item " << index << " is not shown";
    // The pointer moves over the row before the press, as it would under a user's hand, so the
    // list can track it.
    QTest::mouseMove(view->viewport(), place.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
  }
  // The selection is compared only after the pop-up has closed, when the choice has been taken
  // over.
  if (!QTest::qWaitFor([view] { return !view->isVisible(); }, 1000))
    return ::testing::AssertionFailure() << nameOf(box) << "'s pop-up stayed open";
  if (box->currentIndex() != index)
    return ::testing::AssertionFailure() << nameOf(box) << " shows item " << box->currentIndex() << ", not " << index;
  return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult chooseFromPopup(QComboBox *box, int index) { return popupChoice(box, index, false); }

::testing::AssertionResult chooseFromPopupByKeys(QComboBox *box, int index) { return popupChoice(box, index, true); }

bool offered(QMenu *menu, QAction *item) {
  // A null menu or item gives an empty path and so false, which lets callers ask without checking
  // first.
  const QList<QMenu *> path = menu && item ? pathTo(menu, item) : QList<QMenu *>{};
  if (path.isEmpty() || !item->isVisible() || !item->isEnabled()) return false;
  // Starts at 1 because path[0] is the menu passed in; the entry that may open it from a bar is
  // not examined. Each later submenu must be opened by a visible, enabled entry, or the item
  // cannot be reached.
  for (int i = 1; i < path.size(); ++i) {
    QAction *step = menuActionIn(path[i - 1]->actions(), path[i]);
    if (!step || !step->isVisible() || !step->isEnabled()) return false;
  }
  return true;
}

::testing::AssertionResult choose(QMenu *menu, QAction *item) {
  if (!menu || !item) return ::testing::AssertionFailure() << "no menu or item";
  // The path is looked up before any menu opens, so the item must already be in place and not be
  // added by aboutToShow.
  const QList<QMenu *> path = pathTo(menu, item);
  if (path.isEmpty())
    return ::testing::AssertionFailure() << nameOf(item) << " is not in menu \"" << menu->title().toStdString() << "\"";
  if (!offered(menu, item)) return ::testing::AssertionFailure() << nameOf(item) << " is hidden or disabled";
  QList<QMenu *> opened;
  for (int i = 0; i < path.size(); ++i) {
    QMenu *m = path[i];
    // A menu that is already open keeps its place, which lets the menu bar form open the first
    // menu by a click and then hand over here.
    if (!m->isVisible()) {
      QPoint at(40, 40);
      if (i > 0) {
        QMenu *parent = path[i - 1];
        // A submenu opens at the top right corner of its entry, so the parent must be visible and
        // laid out first; going from the outside in ensures that.
        at = parent->mapToGlobal(parent->actionGeometry(menuActionIn(parent->actions(), m)).topRight());
      }
      // popup returns at once, while exec would block here until the menu closed.
      m->popup(at);
      opened << m;
    }
    if (!m->isVisible())
      return ::testing::AssertionFailure() << "menu \"" << m->title().toStdString() << "\" did not open";
  }
  QMenu *holder = path.last();
  // The place is read after opening, since handlers run by aboutToShow can change the entries and
  // so the layout.
  const QRect place = holder->actionGeometry(item);
  if (place.isEmpty()) return ::testing::AssertionFailure() << nameOf(item) << " has no place in its menu";
  bool fired = false;
  // The click alone does not prove a choice, so the signal is watched. The lambda refers to a
  // local variable and must be disconnected before this function returns.
  const QMetaObject::Connection c = QObject::connect(item, &QAction::triggered, [&fired] { fired = true; });
  QTest::mouseClick(holder, Qt::LeftButton, Qt::NoModifier, place.center());
  QObject::disconnect(c);
  // Closes whatever menus are still open, including ones that were open before the call, and does
  // so on failure too.
  closeMenus();
  if (!fired) return ::testing::AssertionFailure() << "a click on " << nameOf(item) << " did not choose it";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult choose(QMenuBar *bar, QAction *item) {
  if (!bar || !item) return ::testing::AssertionFailure() << "no menu bar or item";
  // Tests the middle of the bar; the title or item is tested again at its own point by click.
  if (::testing::AssertionResult r = reachable(bar); !r) return r;
  // An item that stands directly in the bar has no menu to open, so its own rectangle is clicked.
  if (bar->actions().contains(item)) {
    if (!item->isVisible() || !item->isEnabled())
      return ::testing::AssertionFailure() << nameOf(item) << " is hidden or disabled";
    bool fired = false;
    const QMetaObject::Connection c = QObject::connect(item, &QAction::triggered, [&fired] { fired = true; });
    const ::testing::AssertionResult r = click(bar, Qt::LeftButton, bar->actionGeometry(item).center());
    QObject::disconnect(c);
    // The result is looked at only after disconnecting, so an early return leaves no connection to
    // the local flag.
    if (!r) return r;
    if (!fired) return ::testing::AssertionFailure() << "a click on " << nameOf(item) << " in the menu bar did nothing";
    return ::testing::AssertionSuccess();
  }
  for (QAction *top : bar->actions()) {
    QMenu *menu = top->menu();
    // The first menu that holds the item is used, even when a later one lists the same action.
    if (!menu || pathTo(menu, item).isEmpty()) continue;
    if (!top->isVisible() || !top->isEnabled())
      return ::testing::AssertionFailure() << "menu " << nameOf(top) << " is hidden or disabled";
    if (::testing::AssertionResult r = click(bar, Qt::LeftButton, bar->actionGeometry(top).center()); !r) return r;
    if (!menu->isVisible()) return ::testing::AssertionFailure() << "menu " << nameOf(top) << " did not open";
    // The menu is open by now, so this call goes on from it and checks the item and any submenus.
    return choose(menu, item);
  }
  return ::testing::AssertionFailure() << nameOf(item) << " is in no menu of the bar";
}

::testing::AssertionResult pressKey(QWidget *w, const QKeySequence &key) {
  QWidget *top = w->window();
  if (!top->isVisible()) return ::testing::AssertionFailure() << nameOf(top) << " is not shown";
  top->activateWindow();
  // Focus counts only in the active window, so the key waits up to a second for activation and
  // fails with a message if it does not come.
  if (!QTest::qWaitForWindowActive(top, 1000))
    return ::testing::AssertionFailure() << nameOf(top) << " did not become the active window";
  QTest::keySequence(top->windowHandle(), key);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult pressKeyOn(QWidget *control, const QKeySequence &key) {
  if (::testing::AssertionResult r = reachable(control); !r) return r;
  // setFocus would have no effect on such a control, and the key would go to whatever holds the
  // focus.
  if (control->focusPolicy() == Qt::NoFocus)
    return ::testing::AssertionFailure() << nameOf(control) << " takes no focus";
  // The tab reason matters because some controls react to how focus came; a line edit, for
  // example, selects its text.
  control->setFocus(Qt::TabFocusReason);
  return pressKey(control, key);
}

void closeMenus() {
  // An open menu is a top-level pop-up even when it has a parent, so this list finds submenus as
  // well.
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible()) m->hide();
}

::testing::AssertionResult then(::testing::AssertionResult first,
                                const std::function<::testing::AssertionResult()> &second) {
  // When the first press fails, its message is passed on and the second is not run.
  return first ? second() : first;
}

// The class name is compared in full, with its namespace, and hidden windows are passed over. With
// several matches the first in Qt's list is returned, so the name should fit one shown window.
QWidget *shownWindow(const QString &classOrObjectName) {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() &&
        (w->objectName() == classOrObjectName || QLatin1String(w->metaObject()->className()) == classOrObjectName))
      return w;
  return nullptr;
}

} // namespace testing_support
