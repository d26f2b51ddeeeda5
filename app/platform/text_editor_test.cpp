#include "platform/text_editor.h"

#include "testsupport/file_bytes.h"
#include "testsupport/scripted.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::EditorChoice;
using platform::EditorEntry;

namespace {

EditorEntry entry(const QString &exec, bool terminal = false, QStringList types = {"text/plain"}) {
  EditorEntry e;
  e.exec = exec;
  e.terminal = terminal;
  e.mimeTypes = types;
  return e;
}

} // namespace

TEST(TextEditor, ExecLinesOpenTheFileAsOneWord) {
  const QString file = "/my notes/a %f.txt";
  const struct {
    const char *exec;
    QStringList words;
  } cases[] = {
      {"gedit %U", {"gedit", file}},
      {"mousepad %F", {"mousepad", file}},
      {"kate -b %u", {"kate", "-b", file}},
      {"leafpad", {"leafpad", file}},
      {"\"/opt/my editor/edit\" --new %f", {"/opt/my editor/edit", "--new", file}},
      {"edit %i %c --name=%k %f", {"edit", "--name=", file}},
      {"edit --percent=100%% %f", {"edit", "--percent=100%", file}},
      {"", {}},
  };
  for (const auto &c : cases) EXPECT_EQ(platform::execWords(c.exec, file), c.words) << c.exec;
}

TEST(TextEditor, AGraphicalEditorOrTheDefaultInATerminal) {
  const QString f = "/tmp/a.txt";
  const EditorEntry vim = entry("vim %F", true), gedit = entry("gedit %U"), mousepad = entry("mousepad %F");
  EditorEntry hidden = entry("hidden-edit %f");
  hidden.hidden = true;
  const EditorEntry viewer = entry("image-viewer %f", false, {"image/png"});
  const struct {
    const char *what;
    EditorChoice choice;
    QStringList command;
  } cases[] = {
      {"the setting first", {"my-editor", gedit, {mousepad}, "xterm"}, {"my-editor", f}},
      {"a graphical default", {{}, gedit, {mousepad}, "xterm"}, {"gedit", f}},
      {"a terminal default: another graphical editor", {{}, vim, {viewer, mousepad}, "xterm"}, {"mousepad", f}},
      {"a terminal default and no other: in the terminal",
       {{}, vim, {viewer, hidden}, "/usr/bin/xterm"},
       {"/usr/bin/xterm", "-e", "vim", f}},
      {"no default: the first graphical one", {{}, std::nullopt, {vim, mousepad, gedit}, ""}, {"mousepad", f}},
      {"a terminal default without a terminal", {{}, vim, {}, ""}, {}},
      {"nothing at all", {{}, std::nullopt, {}, "xterm"}, {}},
  };
  for (const auto &c : cases) EXPECT_EQ(platform::chooseEditorCommand(c.choice, f), c.command) << c.what;
}

TEST(TextEditor, DesktopEntriesAreRead) {
  QTemporaryDir dir;
  const struct {
    const char *text;
    bool read;
    bool terminal;
  } cases[] = {
      {"[Desktop Entry]\nType=Application\nExec=vim %F\nTerminal=true\nMimeType=text/plain;text/x-c;\n", true, true},
      {"[Desktop Entry]\nType=Application\nExec=gedit %U\nMimeType=text/plain;\n[Desktop Action new]\nExec=gedit "
       "--new\nTerminal=true\n",
       true, false},
      {"[Desktop Entry]\nType=Link\nURL=https://example.org\n", false, false},
      {"[Desktop Entry]\nType=Application\nName=No exec\n", false, false},
  };
  int n = 0;
  for (const auto &c : cases) {
    const QString path = dir.filePath(QString("e%1.desktop").arg(n++));
    ASSERT_TRUE(testing_support::writeFileBytes(path, c.text));
    const std::optional<EditorEntry> e = platform::readEditorEntry(path);
    ASSERT_EQ(e.has_value(), c.read) << c.text;
    if (!e) continue;
    EXPECT_EQ(e->terminal, c.terminal) << c.text;
    EXPECT_TRUE(e->mimeTypes.contains("text/plain")) << c.text;
  }
  EXPECT_FALSE(platform::readEditorEntry(dir.filePath("missing.desktop")));
}

TEST(TextEditor, NothingToStartIsSaidAsAFailure) {
  testing_support::TempHome home;
  testing_support::RecordingLauncher launcher;
  // No entry anywhere and no setting: nothing is started, and the caller is told.
  const testing_support::EnvSetting editor("KESTRUN_EDITOR", std::nullopt);
  const testing_support::EnvSetting dirs("XDG_DATA_DIRS", home.path().toLocal8Bit() + "/none");
  EXPECT_FALSE(platform::openInTextEditor("/tmp/a.txt"));
  EXPECT_TRUE(launcher.calls.empty());
  // A graphical editor of the user's own is found and started with the file.
  home.write("home/.local/share/applications/my-edit.desktop",
             "[Desktop Entry]\nType=Application\nExec=/bin/true --edit %f\nMimeType=text/plain;\n");
  EXPECT_TRUE(platform::openInTextEditor("/tmp/a.txt"));
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].program, "/bin/true");
  EXPECT_EQ(launcher.calls[0].arguments, (QStringList{"--edit", "/tmp/a.txt"}));
}
