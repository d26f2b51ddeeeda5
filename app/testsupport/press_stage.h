// Around each row of a table of presses: a fresh home, dialogs answered from a script, a launcher
// that records and the end of the program caught; open menus are closed and the current folder
// restored afterwards.
#pragma once

#include "testsupport/press.h"
#include "testsupport/scripted.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace testing_support {

struct PressStage {
  TempHome home;
  ScriptedDialogs script;
  RecordingLauncher launcher;
  EndCatcher end;
  QString oldCwd = QDir::currentPath();

  PressStage() = default;
  // The home's folder "disk" with one file, "on-disk.txt", offered in a drive list as a mounted
  // volume would be (the last item); returns the folder.
  QString offerDrive(QComboBox *list) const {
    const QString root = QFileInfo(home.write("disk/on-disk.txt", "x")).absolutePath();
    if (list->findText(root) < 0) list->addItem(root);
    return root;
  }
  PressStage(const PressStage &) = delete;
  PressStage &operator=(const PressStage &) = delete;
  ~PressStage() {
    closeMenus();
    QDir::setCurrent(oldCwd);
  }
};

} // namespace testing_support
