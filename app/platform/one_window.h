// One-instance windows: the one loaded window of a class, made on first use, and its close.
#pragma once

#include <QPointer>

namespace platform {

// The loaded window of class W, or none; the pointer clears itself when the window is deleted.
// Each such window class answers its loaded(), instance() and unload() from oneWindow<W>().
template <class W> class OneWindow {
public:
  W *loaded() const { return window_.data(); }

  // The loaded window, made on first use; prepare(window) then runs once on the new window, after
  // it is kept, so that what prepare calls finds the window loaded.
  template <class Prepare> W *instance(Prepare prepare) {
    if (!window_) {
      window_ = new W;
      prepare(window_.data());
    }
    return window_.data();
  }
  W *instance() {
    return instance([](W *) {});
  }

  // A window made directly becomes the loaded one when none is.
  void keep(W *window) {
    if (!window_) window_ = window;
  }

  // Deletes the loaded window, if any, without its unload steps.
  void unload() { delete window_.data(); }

  // window is going: when it is the loaded one, it is loaded no more.
  void forget(const W *window) {
    if (window_ == window) window_ = nullptr;
  }

  // window is closed: loaded no more from now on, deleted once control returns to the event loop.
  void closed(W *window) {
    forget(window);
    window->deleteLater();
  }

  // The whole close of a window with unload steps: hidden at once, closed, then unloaded() runs.
  // closing is the window's own flag, so that a second close (the close event after close_) does
  // nothing.
  template <class Unloaded> void close(W *window, bool &closing, Unloaded unloaded) {
    if (closing) return;
    closing = true;
    window->hide();
    closed(window);
    unloaded();
  }

private:
  QPointer<W> window_;
};

// The one OneWindow of class W.
template <class W> OneWindow<W> &oneWindow() {
  static OneWindow<W> window;
  return window;
}

} // namespace platform
