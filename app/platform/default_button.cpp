/*
 * Gives plain windows the Enter key of a dialog. setDefaultButton() marks one button and puts a
 * single event filter on its window; the filter sees an Enter that the focused control ignored and
 * Qt passed up to the window, then clicks the focused push button or else the default one.
 */
#include "platform/default_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QVariant>

namespace platform {
namespace {

constexpr char kWatched[] = "platformEnterPressesDefault";

// Watches one window for an Enter that no control inside it took.
class EnterPressesDefault : public QObject {
public:
  explicit EnterPressesDefault(QWidget *window) : QObject(window) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad's Enter carries KeypadModifier, so that flag is masked out before the test for
    // modifiers; Ctrl+Enter still falls through.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    auto *window = qobject_cast<QWidget *>(parent());
    if (!window || watched != window) return false;
    QPushButton *target = qobject_cast<QPushButton *>(QApplication::focusWidget());
    if (!target || target->window() != window) {
      target = nullptr;
      for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isDefault() && b->isVisible() && b->isEnabled()) target = b;
    }
    // A focused button is checked here too, as it skipped the search above.
    if (!target || !target->isVisible() || !target->isEnabled()) return false;
    target->click();
    return true;
  }
};

} // namespace

void setDefaultButton(QPushButton *button) {
  if (!button) return;
  QWidget *window = button->window();
  for (QPushButton *b : window->findChildren<QPushButton *>())
    if (b != button) b->setDefault(false);
  button->setDefault(true);
  // One watcher per window.
  if (!window->property(kWatched).toBool()) {
    window->setProperty(kWatched, true);
    window->installEventFilter(new EnterPressesDefault(window));
  }
}

} // namespace platform
