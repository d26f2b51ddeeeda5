// The main window for a test: created fresh with fresh run-time values (optionally through
// start-up with a command line) and unloaded when the guard goes.
#pragma once

#include "platform/runtime.h"
#include "shell/swit.h"

#include <QString>
#include <optional>

namespace testing_support {

class MainWindow {
public:
  // Without a command line the window is only created; with one, start-up runs on it first.
  explicit MainWindow(std::optional<QString> commandLine = std::nullopt) {
    swit::unload();
    platform::rt() = platform::RunState{};
    w_ = swit::instance();
    if (commandLine) {
      platform::rt().RawCommandLine = *commandLine;
      w_->Form_Load();
    }
  }
  ~MainWindow() { swit::unload(); }
  MainWindow(const MainWindow &) = delete;
  MainWindow &operator=(const MainWindow &) = delete;
  swit *operator->() const { return w_; }
  swit &operator*() const { return *w_; }
  swit *get() const { return w_; }

private:
  swit *w_;
};

} // namespace testing_support
