// The about box, the other-products window and the association editor pressed as a user does:
// each button, link, list row and drive list pressed at its place, with the page, help file,
// message, box or closed window that shows its handler ran.
#include "platform/runtime.h"
#include "shell/about_box.h"
#include "shell/other.h"
#include "shell/regd.h"
#include "testsupport/main_window.h"
#include "testsupport/press_stage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace testing_support;
using platform::rt;

namespace {

// Start-up run in a fresh home.
struct Stage : PressStage {
  // Held in an optional so that the destructor can end the main window at a chosen moment, after
  // the small windows.
  std::optional<MainWindow> main;
  Stage() { main.emplace(QString()); }
  // Tears down from the small windows to the main one. A row may already have closed its window,
  // so each pointer is tested before the delete. main.reset() stands in the body, so the main
  // window is gone before the PressStage base is destroyed.
  ~Stage() {
    if (shell::AboutBox *a = shell::LoadedAboutBox()) delete a;
    if (shell::other *o = shell::LoadedOtherProducts()) delete o;
    shell::regd::unload();
    // Objects passed to deleteLater() would otherwise wait for an event loop. Flushing them here
    // keeps them from living on into the next row's Stage.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.reset();
  }
};

// One press and its proof. press takes no Stage, so it finds its window through about(), others()
// or editor() at the moment it runs. That is why a table can be built before any window exists.
struct Row {
  const char *control;
  std::function<void(Stage &)> arrange; // may be empty
  std::function<::testing::AssertionResult()> press;
  std::function<void(Stage &)> effect; // may be empty: the scripted dialogs are the effect
};

// Gives each row its own Stage, so windows, launches and scripted answers do not carry over.
// open() comes after the Stage because the small windows are opened with the main window in place.
// A failed ASSERT leaves only this function, so the table's next row still runs.
template <typename Open> void run(const Row &r, Open open) {
  SCOPED_TRACE(r.control);
  Stage s;
  QWidget *window = open();
  ASSERT_TRUE(window);
  window->show();
  // The presses land at a control's place on the window, so the window has to be on screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // A failed ASSERT inside arrange returns from that lambda only; the press below is still tried.
  if (r.arrange) r.arrange(s);
  const ::testing::AssertionResult pressed = r.press();
  ASSERT_TRUE(pressed);
  if (r.effect) r.effect(s);
  // Comes last, when the press and the effect have had their chance to use up the script. For a
  // row without an effect, such as Command4 answered No, this is the only check of the outcome.
  EXPECT_TRUE(s.script.allAnswered());
}

// Expects exactly one launch with the page as its sole argument. The size is an ASSERT because
// calls[0] must not be read from an empty list.
void opened(Stage &s, const QString &page) {
  ASSERT_EQ(s.launcher.calls.size(), 1u);
  EXPECT_EQ(s.launcher.calls[0].arguments, QStringList{page});
}
void opensNothing(Stage &s) { EXPECT_TRUE(s.launcher.calls.empty()); }

shell::AboutBox *about() { return shell::LoadedAboutBox(); }
// Returns null when the box did not load, which run() reports through its ASSERT on the window.
QWidget *openAbout() {
  shell::ShowAboutBox();
  return about();
}
shell::other *others() { return shell::LoadedOtherProducts(); }
QWidget *openOthers() {
  shell::ShowOtherProducts();
  return others();
}

} // namespace

TEST(AboutBoxControls, ButtonsAndLinks) {
  const Row rows[] = {
      {"Command1 View help", nullptr, [] { return click(about()->Command1); },
       [](Stage &s) { opened(s, rt().ProgramDir + "/kest2004.html"); }},
      {"Cmd_OK", nullptr, [] { return click(about()->Cmd_OK); },
       [](Stage &s) {
         // Closing may either destroy the box or just hide it, and both pass. The null test has to
         // come first.
         EXPECT_FALSE(about() && about()->isVisible());
         opensNothing(s);
       }},
      {"label7(7) the maker's site", nullptr, [] { return click(about()->label7[7]); },
       [](Stage &s) { opened(s, shell::kMakerHomePage); }},
      {"able the designer's page", nullptr, [] { return click(about()->able); },
       [](Stage &s) { opened(s, shell::kDesignerPage); }},
      {"label7(6) a plain line", nullptr, [] { return click(about()->label7[6]); }, opensNothing},
  };
  for (const Row &r : rows) run(r, openAbout);
}

TEST(OtherProductsControls, Buttons) {
  const Row rows[] = {
      {"Command1 the maker's site", nullptr, [] { return click(others()->Command1); },
       [](Stage &s) { opened(s, shell::kMakerHomePage); }},
      {"Command2 Close", nullptr, [] { return click(others()->Command2); },
       [](Stage &s) {
         EXPECT_FALSE(others() && others()->isVisible());
         opensNothing(s);
       }},
  };
  for (const Row &r : rows) run(r, openOthers);
}

namespace {

// Goes through instance(), unlike about() and others(), which return what is loaded. The Command5
// row therefore asks regd::loaded() before it calls this.
shell::regd *editor() { return shell::regd::instance(); }
QWidget *openEditor() {
  shell::OpenZipAssociation();
  return editor();
}

// The picker opened by Browse (index), in a folder of a program, an icon and a typed file.
void picker(Stage &s, int index) {
  const QString folder = s.home.path() + "/picks";
  QDir().mkpath(folder);
  // Each QFile is a temporary: opening it for writing creates the file and its destruction closes
  // it, leaving three empty files. The rows look only at their names.
  for (const char *f : {"tool.exe", "mark.ico", "notes.md"}) QFile(folder + "/" + f).open(QIODevice::WriteOnly);
  // Presses Browse only while the frame is hidden. Rows that arrange a picker need the press,
  // whereas browse() calls this after its own press has already opened the frame.
  if (editor()->Frame1->isHidden()) ASSERT_TRUE(click(editor()->Command1[index]));
  ASSERT_TRUE(editor()->Dir1->setPath(folder));
}
// Gives the list row of an exact name, or -1 when the picker does not list it. browse() relies on
// that sign: at least 0 means shown, below 0 means filtered out.
int row(const QString &name) {
  const auto found = editor()->File1->findItems(name, Qt::MatchExactly);
  return found.isEmpty() ? -1 : editor()->File1->row(found.first());
}
// Builds the row for one Browse button. The lambdas capture by value because they run after this
// function has returned; the captured pointers are to string literals, which last.
Row browse(const char *control, int index, const char *prompt, const char *shownFile, const char *hiddenFile) {
  return {control, nullptr, [index] { return click(editor()->Command1[index]); },
          [=](Stage &s) {
            EXPECT_TRUE(editor()->Frame1->isVisible());
            EXPECT_EQ(editor()->Label2->text(), prompt);
            picker(s, index); // in a folder with one file of each kind
            EXPECT_GE(row(shownFile), 0);
            EXPECT_LT(row(hiddenFile), 0);
          }};
}

} // namespace

TEST(AssociationEditorControls, ButtonsAndThePicker) {
  const Row rows[] = {
      browse("Command1(0) Browse for the program", 0, "Choose a program", "tool.exe", "mark.ico"),
      browse("Command1(1) Browse for the icon", 1, "Choose an icon", "mark.ico", "tool.exe"),
      browse("Command1(2) Browse for the type", 2, "Select a file type", "notes.md", ""),
      {"Drive1 a drive from the picker's pop-up",
       [](Stage &s) {
         picker(s, 2);
         // The press then takes the last entry of the drive list, at count() - 1.
         s.offerDrive(editor()->Drive1);
       },
       [] { return chooseFromPopup(editor()->Drive1, editor()->Drive1->count() - 1); },
       [](Stage &s) {
         EXPECT_EQ(editor()->Dir1->path(), s.home.path() + "/disk");
         EXPECT_GE(row("on-disk.txt"), 0);
         // Picking a drive is expected to move the process's current folder too, not just the
         // folder list.
         EXPECT_EQ(QDir::currentPath(), s.home.path() + "/disk");
       }},
      {"Command2 Select, nothing chosen",
       [](Stage &s) {
         picker(s, 0);
         // The message is scripted before the press, since the click itself brings it up. The
         // frame must stay open afterwards so that the user can still choose.
         s.script.expect("You have not selected a file yet.");
       },
       [] { return click(editor()->Command2); }, [](Stage &) { EXPECT_TRUE(editor()->Frame1->isVisible()); }},
      {"Command2 Select, the program",
       [](Stage &s) {
         picker(s, 0);
         // Selects the file first, because Command2 acts on the list's selection; the row above
         // shows the message it gives without one.
         ASSERT_TRUE(clickRow(editor()->File1, row("tool.exe")));
       },
       [] { return click(editor()->Command2); },
       [](Stage &s) {
         // The Browse index decides the box that is filled: 0 puts the full path in Text1, 1 puts
         // it in Text2, and 2 puts only the extension in Text3, so notes.md gives "md".
         EXPECT_EQ(editor()->Text1->text(), s.home.path() + "/picks/tool.exe");
         EXPECT_FALSE(editor()->Frame1->isVisible());
       }},
      {"File1 double-click on the icon", [](Stage &s) { picker(s, 1); },
       [] { return doubleClickRow(editor()->File1, row("mark.ico")); },
       [](Stage &s) {
         // A double-click does in one step what selecting a row and pressing Command2 do in two.
         EXPECT_EQ(editor()->Text2->text(), s.home.path() + "/picks/mark.ico");
         EXPECT_FALSE(editor()->Frame1->isVisible());
       }},
      {"File1 double-click on a typed file", [](Stage &s) { picker(s, 2); },
       [] { return doubleClickRow(editor()->File1, row("notes.md")); },
       [](Stage &) { EXPECT_EQ(editor()->Text3->text(), "md"); }},
      {"Command3 Cancel", [](Stage &s) { picker(s, 0); }, [] { return click(editor()->Command3); },
       [](Stage &) {
         EXPECT_FALSE(editor()->Frame1->isVisible());
         EXPECT_EQ(editor()->Text3->text(), "ZIP");
       }},
      {"Command4 Set into registry, answered No",
       [](Stage &s) { s.script.expect("Are you sure you wish to open .ZIP files with ", platform::Answer::No); },
       [] { return click(editor()->Command4); }, nullptr},
      {"Command4 Set into registry with an empty box",
       [](Stage &s) {
         // The editor opens with a type already in Text3, as the Cancel row shows, so it has to be
         // emptied here to reach the message.
         editor()->Text3->clear();
         s.script.expect("You must fill in the boxes above first.");
       },
       [] { return click(editor()->Command4); }, nullptr},
      {"Command5 End", nullptr, [] { return click(editor()->Command5); },
       [](Stage &) { EXPECT_FALSE(shell::regd::loaded() && editor()->isVisible()); }},
  };
  for (const Row &r : rows) run(r, openEditor);
}
