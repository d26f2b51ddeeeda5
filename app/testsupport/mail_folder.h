// A test with the main window, fresh run-time values, ProgramDir in a temporary home and a mail
// folder for the files of a decode; the dialogs are scripted, the launcher records and the end of
// the program is caught. The current folder is restored afterwards.
#pragma once

#include "platform/runtime.h"
#include "testsupport/main_window.h"
#include "testsupport/scripted.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <gtest/gtest.h>
#include <optional>

namespace testing_support {

class MailFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    oldCwd = QDir::currentPath();
    mw.emplace();
    w = mw->get();
    platform::rt().ProgramDir = home.programDir();
    QDir().mkpath(home.programDir());
    mail = QFileInfo(home.write("mail/.keep", "")).absolutePath();
  }
  void TearDown() override { QDir::setCurrent(oldCwd); }

  QString inMail(const QString &name) const { return QDir(mail).filePath(name); }
  QString put(const QString &name, const QByteArray &bytes) const { return home.write("mail/" + name, bytes); }
  QByteArray get(const QString &name) const { return home.read("mail/" + name); }
  // The rows of the decoded-files list.
  QStringList rows() const {
    QStringList r;
    for (int i = 0; i < w->List3->count(); ++i) r << w->List3->item(i)->text();
    return r;
  }

  TempHome home;
  ScriptedDialogs script;
  RecordingLauncher launcher;
  EndCatcher end;
  std::optional<MainWindow> mw;
  swit *w = nullptr;
  QString oldCwd, mail;
};

} // namespace testing_support
