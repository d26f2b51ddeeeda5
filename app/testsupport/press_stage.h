// Around each row of a table of presses: a fresh home, dialogs answered from a script, a launcher
// that records and the end of the program caught; open menus are closed and the current folder
// restored afterwards.
#pragma once

#include "testsupport/press.h"
#include "testsupport/scripted.h"

#include <QDir>
#include <QString>

namespace testing_support {

struct PressStage {
  TempHome home;
  ScriptedDialogs script;
  RecordingLauncher launcher;
  EndCatcher end;
  QString oldCwd = QDir::currentPath();

  PressStage() = default;
  PressStage(const PressStage &) = delete;
  PressStage &operator=(const PressStage &) = delete;
  ~PressStage() {
    closeMenus();
    QDir::setCurrent(oldCwd);
  }
};

} // namespace testing_support
