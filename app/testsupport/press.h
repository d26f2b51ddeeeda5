// Pressing controls as a user does: a mouse click on a control at its place in its window, a menu
// item chosen in its opened menu, a key on the focused window. Each fails, saying why, when the
// user could not have done it: the control hidden, disabled or covered by another, the item not
// in that menu.
#pragma once

#include "testsupport/scripted.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QPoint>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

class QAbstractButton;
class QAbstractItemView;
class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QWidget;

namespace testing_support {

// Whether w can be reached by the mouse: shown, enabled, and at point `at` (its middle when
// null) not covered by another control of its window.
::testing::AssertionResult reachable(QWidget *w, QPoint at = {});

// Press and release of button on w at `at` (its middle when null).
::testing::AssertionResult click(QWidget *w, Qt::MouseButton button = Qt::LeftButton, QPoint at = {});
::testing::AssertionResult doubleClick(QWidget *w, QPoint at = {});
// The same on a row of a list, at the row's place.
::testing::AssertionResult clickRow(QAbstractItemView *list, int row, Qt::MouseButton button = Qt::LeftButton);
::testing::AssertionResult doubleClickRow(QAbstractItemView *list, int row);
// A click on an option button or check box where a user aims: on its mark and caption, which
// take the click, not on the empty rest of a wide button.
::testing::AssertionResult clickOption(QAbstractButton *option);

// The mouse moved onto w at `at` (its middle when null) with no button down.
::testing::AssertionResult hover(QWidget *w, QPoint at = {});

// Opens the pop-up list of box by a click on the box and clicks its row `index` there.
::testing::AssertionResult chooseFromPopup(QComboBox *box, int index);
// The same by keys on the focused box: Alt+Down opens the pop-up, the arrow keys reach the row,
// Return takes it.
::testing::AssertionResult chooseFromPopupByKeys(QComboBox *box, int index);

// Opens menu (its aboutToShow runs), and the submenus on the way to item, and clicks item there.
// A menu already open (a pop-up the window showed) is used as it is.
::testing::AssertionResult choose(QMenu *menu, QAction *item);
// The same from a menu bar: the bar's menu that holds item is opened by a click on its title,
// or item itself is clicked when it stands in the bar.
::testing::AssertionResult choose(QMenuBar *bar, QAction *item);

// The key (with its modifiers) pressed on the window of w, which is made the active window; it
// goes to the window's focused control, or to the window.
::testing::AssertionResult pressKey(QWidget *w, const QKeySequence &key);

// The same on a control that first takes the focus, as it does when the user tabs to it.
::testing::AssertionResult pressKeyOn(QWidget *control, const QKeySequence &key);

// Whether a menu item is offered in menu (or its submenus) and can be chosen.
bool offered(QMenu *menu, QAction *item);

// Every open menu closed, so that the next test starts with none.
void closeMenus();

// The shown top-level window of that class (its C++ class name) or object name, or nullptr.
QWidget *shownWindow(const QString &classOrObjectName);

// The first press, then the second when the first could be done.
::testing::AssertionResult then(::testing::AssertionResult first,
                                const std::function<::testing::AssertionResult()> &second);

// One control of a window W in a table: the dialogs it must show, in order and with their
// answers; how the user presses it; what shows that its handler ran.
template <class W> struct ControlRow {
  const char *control;
  std::vector<Expected> dialogs;
  std::function<::testing::AssertionResult(W *)> press;
  std::function<void(W *)> effect;
};

// Each row on the window that make() gives afresh: its dialogs scripted, the press, its effect;
// then every menu is closed and tidy() runs.
template <class W> void runRows(const std::vector<ControlRow<W>> &rows, const std::function<W *()> &make,
                                const std::function<void()> &tidy = {}) {
  for (const ControlRow<W> &row : rows) {
    SCOPED_TRACE(row.control);
    W *w = make();
    ASSERT_NE(w, nullptr);
    {
      ScriptedDialogs dialogs;
      dialogs.expectAll(row.dialogs);
      EXPECT_TRUE(row.press(w));
      QCoreApplication::processEvents();
    }
    row.effect(w);
    closeMenus();
    if (tidy) tidy();
  }
}

} // namespace testing_support
