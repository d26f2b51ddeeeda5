// Every control of the picture-book wizard pressed as a user does, at each step of both modes,
// with what shows that the right handler ran.
#include "archive/htxwiz.h"
#include "platform/archive_calls.h"
#include "platform/folder_lists.h"
#include "platform/runtime.h"
#include "platform/web_pages.h"
#include "testsupport/press.h"
#include "testsupport/scripted.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

using namespace archive;
using platform::Answer;
using testing_support::click;
using testing_support::clickRow;
using testing_support::ScriptedDialogs;
using testing_support::then;

namespace {

// One control at one step: how the wizard is brought there, the dialogs the control shows (in
// order), how the user presses it, and what shows that its handler ran.
struct Row {
  // Names the row: handed to runRows with the row's dialogs, press and effect, so a failure can be
  // traced to one control.
  const char *control;
  // Passed to at(): true for the PICS maker, false for the HTX book. The step below is counted
  // within that mode, so step 3 is the titles step in HTX mode but the finish panel in PICS mode.
  bool pics;
  int step; // 0 the welcome page, then the step of the mode
  // Empty for a press that should show no dialog.
  std::vector<testing_support::Expected> dialogs;
  // Returns a result instead of asserting itself, so presses can be chained with then() and the
  // first one that fails is reported.
  std::function<::testing::AssertionResult(HtxWiz *)> press;
  // Checks the wizard's state after the press; it may get a window that the press has closed,
  // which is why the closing checks ignore the pointer.
  std::function<void(HtxWiz *)> effect;
};

// Typed into w after a click on it, as a user types.
::testing::AssertionResult type(QWidget *w, const QString &text) {
  // The click gives w the keyboard focus; when it fails, no keys are sent and the caller gets the
  // reason.
  if (auto r = click(w); !r) return r;
  // One key event per character, so a text change handler runs once for each letter and not once
  // for the whole text.
  QTest::keyClicks(w, text);
  return ::testing::AssertionSuccess();
}

// The texts of the list from top to bottom, read from the items and not from the screen, so it
// also works for the hidden List1 and List6.
QStringList rowsOf(const QListWidget *l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

// Gives each test its own picture folder and program folders. The wizard is a single shared
// window, so it has to be unloaded between uses or its lists and step would carry over.
class WizardControls : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(pictures.isValid());
    // Must exist before the loop below, since QImage::save does not create folders and other/d.jpg
    // would fail.
    QDir(pictures.path()).mkdir("other");
    // Three pictures lie in the folder itself and one beneath it: Add all must therefore give
    // three rows, and entering the subfolder must show d.jpg alone.
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "other/d.jpg"}) {
      QImage img(40, 30, QImage::Format_RGB32);
      img.fill(Qt::darkGreen);
      ASSERT_TRUE(img.save(pictures.filePath(name), "JPG"));
    }
    // The runtime settings are global, so they are pointed at the temporary home before a wizard
    // is loaded; the Finish rows then look for their output there.
    platform::rt().ProgramDir = home.programDir();
    platform::rt().NewArchivesDir = home.path() + "/New Archives";
    platform::rt().TempDir = home.path() + "/temp";
    platform::rt().CurrentFavoritesList = home.programDir() + "/default.fpl";
    QDir().mkpath(platform::rt().TempDir);
    QDir().mkpath(home.programDir());
  }
  // Runs before the members home and pictures are destroyed, so the window is gone before the
  // folders it lists are removed.
  void TearDown() override {
    HtxWiz::unload();
    // Deletions posted with deleteLater wait for an event loop, and a test body does not run one
    // by itself; this carries them out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A fresh wizard of the mode, brought to the step by the presses a user makes.
  HtxWiz *at(bool pics, int step) {
    // A window left by the row before would keep its pictures, titles and step, so it is removed
    // first, along with its pending deletion.
    HtxWiz::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (pics) SetWizardPicsMode();
    else ShowPictureBookWizard();
    HtxWiz *w = HtxWiz::instance();
    // Set before any press, because Add all takes whatever the file list shows for this folder.
    w->Dir1->setPath(pictures.path());
    w->activateWindow();
    // Typed keys need an active window with a focused field. EXPECT is used since ASSERT can only
    // stand in a function returning void, and this one returns the window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    bool ok = true;
    // Records a failed press and carries on; once ok is false, it stays false.
    auto step_ = [&](::testing::AssertionResult r) {
      EXPECT_TRUE(r);
      ok = ok && r;
    };
    // The conditions add up, each block leading one step further. at(true, 3) presses the welcome
    // Next, Add all, Next and Next, which goes from the welcome page through steps one and two to
    // three.
    if (step >= 1) step_(click(w->Command1));
    if (step >= 2) {
      // Needed before Next, which is disabled while no picture has been chosen.
      step_(click(w->Command3));
      step_(click(w->Command4));
    }
    if (step >= 3) step_(click(w->Command4));
    // HTX mode only: each of the three pictures needs a title before it can be left. The first two
    // are left with Next Picture, the last with the wizard's own Next, which leads to step four.
    if (!pics && step >= 4) {
      step_(type(w->Text2, "First"));
      step_(click(w->Command15));
      step_(type(w->Text2, "Second"));
      step_(click(w->Command15));
      step_(type(w->Text2, "Third"));
      step_(click(w->Command4));
    }
    // The order step is left untouched: the new order starts out filled, so Next is accepted
    // without any dragging.
    if (!pics && step >= 5) step_(click(w->Command4));
    // Null when any press on the way failed, so that no control is tried at the wrong step.
    return ok ? w : nullptr;
  }

  // The full path of a test picture or folder, in the form List1 and the folder rows hold it.
  QString file(const char *name) const { return QDir(pictures.path()).filePath(name); }

  testing_support::TempHome home;
  QTemporaryDir pictures;
};

} // namespace

// Runs a table in which each row starts from a fresh wizard, so the rows do not depend on one
// another or on their order. The lambdas capture the locals below by reference, which holds
// because the table is used up before the function returns.
TEST_F(WizardControls, EveryControlAtEveryStep) {
  const QString stepOne = "Step One - Selecting the pictures", stepTwo = "Step Two - Letter sizes and colors",
                stepThree = "Step Three - Adding Titles and Captions",
                stepFour = "Step Four - Setting the picture page order",
                stepFive = "Step Five - Creating the HTX / HTML files";
  // Shared by step four of HTX mode and step two of PICS mode: both refuse Next with the same
  // words while the new order is shorter than the original.
  const QString countMessage = "You have not added enough files, both lists must contain the same number off files.";
  testing_support::RecordingLauncher launcher;
  auto homePage = [&](HtxWiz *) {
    // ASSERT leaves only this lambda, but that is enough to keep calls[0] from being read when
    // nothing was launched. Exactly one call is expected because the list is emptied before each
    // row.
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].arguments, QStringList{platform::MakerHomePage});
  };
  // Does not touch its argument, since the window may already be deleted; it asks loaded()
  // instead, after carrying out pending deletions.
  auto closed = [](HtxWiz *) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(HtxWiz::loaded());
  };
  // The label is captured by value: callers may pass a literal, whose temporary QString is gone by
  // the time the check runs.
  auto stepIs = [](const QString &label) { return [label](HtxWiz *w) { EXPECT_EQ(w->stepLabel(), label); }; };
  auto previewShown = [](HtxWiz *w) { EXPECT_FALSE(w->Image1->pixmap().isNull()); };
  const Row rows[] = {
      {"welcome Next",
       false,
       0,
       {},
       [](HtxWiz *w) { return click(w->Command1); },
       [&](HtxWiz *w) {
         EXPECT_TRUE(w->Frame1->isVisible());
         EXPECT_EQ(w->stepLabel(), stepOne);
       }},
      {"the book reader's name", false, 0, {}, [](HtxWiz *w) { return click(w->Label3[0]); }, homePage},
      {"the page viewer's name", false, 0, {}, [](HtxWiz *w) { return click(w->Label3[3]); }, homePage},
      {"the invitation", false, 0, {}, [](HtxWiz *w) { return click(w->Label3[2]); }, homePage},
      {"Cancel", false, 1, {}, [](HtxWiz *w) { return click(w->Command5); }, closed},
      {"Add selected",
       false,
       1,
       {},
       [](HtxWiz *w) { return then(clickRow(w->File1, 1), [&] { return click(w->Command2); }); },
       [&](HtxWiz *w) {
         // Row 1 of the file list is b.jpg, counting from 0. A single entry shows that only the
         // selected file was added, and with its full path, where List2 holds bare names.
         EXPECT_EQ(rowsOf(w->List1), QStringList{file("b.jpg")});
         EXPECT_TRUE(w->Command4->isEnabled());
       }},
      {"Add all",
       false,
       1,
       {},
       [](HtxWiz *w) { return click(w->Command3); },
       [&](HtxWiz *w) {
         // Keeps the order of the file list and leaves out d.jpg, which lies in the subfolder.
         EXPECT_EQ(rowsOf(w->List2), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
       }},
      {"Reset the list",
       false,
       1,
       {},
       [](HtxWiz *w) { return then(click(w->Command3), [&] { return click(w->Command6); }); },
       [](HtxWiz *w) {
         // Both lists describe the same pictures row by row, so they must be emptied together;
         // with nothing chosen, Next is disabled again.
         EXPECT_EQ(w->List1->count(), 0);
         EXPECT_EQ(w->List2->count(), 0);
         EXPECT_FALSE(w->Command4->isEnabled());
       }},
      {"a folder row",
       false,
       1,
       {},
       [&](HtxWiz *w) {
         // Finds the row by the path stored in it, so neither its position nor its displayed text
         // matters.
         for (int i = 0; i < w->Dir1->count(); ++i)
           if (w->Dir1->item(i)->data(Qt::UserRole).toString() == file("other")) return clickRow(w->Dir1, i);
         return ::testing::AssertionFailure() << "no row for the folder";
       },
       [&](HtxWiz *w) {
         EXPECT_EQ(rowsOf(w->File1), QStringList{"d.jpg"});
         // PickDir ends in a slash, so a file name can be appended to it directly.
         EXPECT_EQ(w->PickDir, file("other") + "/");
       }},
      {"Next at step one",
       false,
       1,
       {},
       [](HtxWiz *w) { return then(click(w->Command3), [&] { return click(w->Command4); }); },
       stepIs(stepTwo)},
      {"background colour",
       false,
       2,
       {{QString(), Answer::Ok, std::nullopt, 0x0000FF00}},
       [](HtxWiz *w) { return click(w->Command8); },
       [](HtxWiz *w) {
         // A fresh wizard starts at 0, so 1 shows that the confirmed colour was taken.
         EXPECT_EQ(w->ColoursChanged, 1);
         EXPECT_EQ(w->Text1->palette().color(QPalette::Base), QColor(0, 255, 0));
       }},
      {"font colour",
       false,
       2,
       {{QString(), Answer::Ok, std::nullopt, 0x000000FF}},
       [](HtxWiz *w) { return click(w->Command9); },
       [](HtxWiz *w) {
         EXPECT_EQ(w->ColoursChanged, 1);
         // The dialog's 0x000000FF comes out as red 255: red is the lowest byte, the reverse of
         // the usual RRGGBB order. The green of the background row reads the same either way, so
         // this row is the one that pins the order down.
         EXPECT_EQ(w->Text1->palette().color(QPalette::Text), QColor(255, 0, 0));
       }},
      {"bold",
       false,
       2,
       {},
       [](HtxWiz *w) { return click(w->Command10); },
       [](HtxWiz *w) {
         EXPECT_TRUE(w->Text1->font().bold());
         // The caption names what the next press will do, so it has to change together with the
         // font.
         EXPECT_EQ(w->Command10->text(), "Make the letters not bold");
       }},
      {"italic",
       false,
       2,
       {},
       [](HtxWiz *w) { return click(w->Command11); },
       [](HtxWiz *w) {
         EXPECT_TRUE(w->Text1->font().italic());
         EXPECT_EQ(w->Command11->text(), "Make the letters not italicized");
       }},
      {"larger",
       false,
       2,
       {},
       [](HtxWiz *w) { return click(w->Command13); },
       [](HtxWiz *w) { EXPECT_EQ(w->Text1->font().pointSizeF(), 14); }},
      {"smaller",
       false,
       2,
       {},
       [](HtxWiz *w) { return click(w->Command14); },
       [](HtxWiz *w) { EXPECT_EQ(w->Text1->font().pointSizeF(), 10); }},
      {"Reset the letters",
       false,
       2,
       {},
       [](HtxWiz *w) { return then(click(w->Command10), [&] { return click(w->Command12); }); },
       [](HtxWiz *w) {
         // Bold was switched on first so that the reset has something to undo; the button's
         // caption must return along with the font.
         EXPECT_FALSE(w->Text1->font().bold());
         EXPECT_EQ(w->Command10->text(), "Make the letters bold");
       }},
      {"Back at step two", false, 2, {}, [](HtxWiz *w) { return click(w->Command7); }, stepIs(stepOne)},
      {"Next at step two",
       false,
       2,
       {},
       [](HtxWiz *w) { return click(w->Command4); },
       [&](HtxWiz *w) {
         EXPECT_EQ(w->stepLabel(), stepThree);
         // The label counts from 1 while the index behind it starts at 0; the 3 comes from the
         // pictures that Add all chose.
         EXPECT_EQ(w->Label6->text(), "Picture 1 of 3");
       }},
      {"typing a title",
       false,
       3,
       {},
       [](HtxWiz *w) { return type(w->Text2, "A title"); },
       [](HtxWiz *w) { EXPECT_TRUE(w->Command15->isEnabled()); }},
      {"Next Picture",
       false,
       3,
       {},
       [](HtxWiz *w) { return then(type(w->Text2, "A title"), [&] { return click(w->Command15); }); },
       [](HtxWiz *w) {
         EXPECT_EQ(w->Label6->text(), "Picture 2 of 3");
         // A row is the flag followed directly by the title. There is just one so far, as a
         // picture's row is stored when the picture is left.
         EXPECT_EQ(rowsOf(w->List6), QStringList{"1A title"});
       }},
      {"Next Picture without a title",
       false,
       3,
       {{"You must type a Title for this page below"}},
       [](HtxWiz *w) {
         w->Command15->setEnabled(true); // as after a title typed and wiped out again
         return click(w->Command15);
       },
       [](HtxWiz *w) { EXPECT_EQ(w->Label6->text(), "Picture 1 of 3"); }},
      {"Caption below",
       false,
       3,
       {},
       [](HtxWiz *w) { return testing_support::clickOption(w->Option1[1]); },
       [](HtxWiz *w) {
         EXPECT_TRUE(w->Option1[1]->isChecked());
         // The two options exclude each other, so choosing one must clear the other.
         EXPECT_FALSE(w->Option1[0]->isChecked());
       }},
      {"why titles",
       false,
       3,
       {{"     Titles are necessary"}, {"     Typing a caption is optional."}},
       [](HtxWiz *w) { return click(w->Command16); },
       [](HtxWiz *) {}},
      {"why not resized",
       false,
       3,
       {{"     The pictures as shown here are not the full size"}},
       [](HtxWiz *w) { return click(w->Command17); },
       [](HtxWiz *) {}},
      {"Back at step three", false, 3, {}, [](HtxWiz *w) { return click(w->Command7); }, stepIs(stepTwo)},
      {"Next at step three",
       false,
       3,
       {},
       [](HtxWiz *w) {
         // Returns at the first press that fails, so later titles are not typed against the wrong
         // picture.
         for (const char *title : {"First", "Second"})
           if (auto r = then(type(w->Text2, title), [&] { return click(w->Command15); }); !r) return r;
         return then(type(w->Text2, "Third"), [&] { return click(w->Command4); });
       },
       [&](HtxWiz *w) {
         EXPECT_EQ(w->stepLabel(), stepFour);
         // The third row shows that Next stores the title being typed as well, not just Next
         // Picture.
         EXPECT_EQ(rowsOf(w->List6), (QStringList{"1First", "1Second", "1Third"}));
       }},
      {"how to change the order",
       false,
       4,
       {{"    You can change the order"}, {"    To drag and drop things"}},
       [](HtxWiz *w) { return click(w->Command19); },
       [](HtxWiz *) {}},
      {"Clear New Order list",
       false,
       4,
       {},
       [](HtxWiz *w) { return click(w->Command20); },
       [](HtxWiz *w) {
         // List5 holds the indexes behind the rows of List4, so clearing one without the other
         // would leave them out of step.
         EXPECT_EQ(w->List4->count(), 0);
         EXPECT_EQ(w->List5->count(), 0);
       }},
      {"a row of the original order", false, 4, {}, [](HtxWiz *w) { return clickRow(w->List3, 1); }, previewShown},
      {"a row of the new order", false, 4, {}, [](HtxWiz *w) { return clickRow(w->List4, 2); }, previewShown},
      {"Next with the new order short",
       false,
       4,
       {{countMessage}},
       [](HtxWiz *w) { return then(click(w->Command20), [&] { return click(w->Command4); }); },
       stepIs(stepFour)},
      {"Back at step four", false, 4, {}, [](HtxWiz *w) { return click(w->Command7); }, stepIs(stepThree)},
      {"Next at step four",
       false,
       4,
       {},
       [](HtxWiz *w) { return click(w->Command4); },
       [&](HtxWiz *w) {
         EXPECT_EQ(w->stepLabel(), stepFive);
         // The same button serves every step and takes the new caption only on the last one.
         EXPECT_EQ(w->Command4->text(), "Finish");
       }},
      {"typing a name",
       false,
       5,
       {},
       [](HtxWiz *w) { return type(w->Text5, "album"); },
       [](HtxWiz *w) { EXPECT_TRUE(w->Command4->isEnabled()); }},
      {"typing a folder",
       false,
       5,
       {{"    To change where you wish to put the HTX file"}},
       [](HtxWiz *w) { return type(w->Text6, "x"); },
       [](HtxWiz *w) { EXPECT_EQ(w->Text6->text(), w->Dir1->path()); }},
      {"keep the extra files",
       false,
       5,
       {},
       [](HtxWiz *w) { return testing_support::clickOption(w->Option2[1]); },
       [](HtxWiz *w) { EXPECT_TRUE(w->Option2[1]->isChecked()); }},
      {"Back at step five",
       false,
       5,
       {},
       [](HtxWiz *w) { return click(w->Command7); },
       [&](HtxWiz *w) {
         EXPECT_EQ(w->stepLabel(), stepFour);
         // Going back must also undo the Finish caption, or the button would announce the wrong
         // action at step four.
         EXPECT_EQ(w->Command4->text(), "Next  >");
       }},
      {"Finish",
       false,
       5,
       {{"Done."}},
       [](HtxWiz *w) { return then(type(w->Text5, "album"), [&] { return click(w->Command4); }); },
       [&](HtxWiz *w) {
         // Only "album" is typed; the folder and the extension are added by the wizard.
         EXPECT_TRUE(QFile::exists(platform::rt().NewArchivesDir + "/album.htx"));
         closed(w);
       }},
      // The picture-set maker.
      {"the welcome page (PICS)",
       true,
       0,
       {},
       [](HtxWiz *) { return ::testing::AssertionSuccess(); },
       [](HtxWiz *w) {
         EXPECT_EQ(w->windowTitle(), "PICS Multiple Picture File Maker");
         // The list type is spelled out because QLabel and QFrame pointers mixed in bare braces
         // have no common type to deduce.
         for (QWidget *c : std::initializer_list<QWidget *>{w->Label2[2], w->Label2[3], w->Label3[0], w->Label3[3],
                                                            w->Line1[0], w->Line1[1]})
           EXPECT_FALSE(c->isVisible());
         EXPECT_TRUE(testing_support::reachable(w->Command1));
       }},
      {"Next at step one (PICS)",
       true,
       1,
       {},
       [](HtxWiz *w) { return then(click(w->Command3), [&] { return click(w->Command4); }); },
       [](HtxWiz *w) {
         EXPECT_EQ(w->stepLabel(), "Step Two - Setting the pictures order");
         EXPECT_FALSE(w->Command7->isVisible()) << "no Back in this mode";
       }},
      {"Next with the new order short (PICS)",
       true,
       2,
       {{countMessage}},
       [](HtxWiz *w) { return then(click(w->Command20), [&] { return click(w->Command4); }); },
       stepIs("Step Two - Setting the pictures order")},
      {"Next at step two (PICS)",
       true,
       2,
       {},
       [](HtxWiz *w) { return click(w->Command4); },
       [](HtxWiz *w) {
         EXPECT_EQ(w->stepLabel(), "Step Three - Creating the PICS file");
         EXPECT_EQ(w->Label11[0]->text(), "Name for the PICS file:");
         // Both modes share the finish panel, so the controls that belong to the book must be
         // hidden here; the object name in the message tells which one was not.
         for (QWidget *c : std::initializer_list<QWidget *>{w->Label11[1], w->Label11[2], w->Label11[3], w->Option2[0],
                                                            w->Option2[1], w->Text6, w->Text4})
           EXPECT_FALSE(c->isVisible()) << c->objectName().toStdString();
         EXPECT_TRUE(testing_support::reachable(w->Check1));
         EXPECT_TRUE(testing_support::reachable(w->Command18));
       }},
      {"separate thumbnails",
       true,
       3,
       {},
       [](HtxWiz *w) { return testing_support::clickOption(w->Check1); },
       [](HtxWiz *w) { EXPECT_TRUE(w->Check1->isChecked()); }},
      {"about separate thumbnails",
       true,
       3,
       {{"    If you check the box above to create separate thumbnails"}},
       [](HtxWiz *w) { return click(w->Command18); },
       [](HtxWiz *) {}},
      {"Finish (PICS)",
       true,
       3,
       {{"Done."}},
       [](HtxWiz *w) { return then(type(w->Text5, "set"), [&] { return click(w->Command4); }); },
       [&](HtxWiz *w) {
         EXPECT_TRUE(QFile::exists(platform::rt().NewArchivesDir + "/set.pics"));
         closed(w);
       }},
  };
  // Each row goes to runRows as a table of its own, so that the preparing lambda can use that
  // row's mode and step.
  for (const Row &row : rows)
    testing_support::runRows<HtxWiz>({{row.control, row.dialogs, row.press, row.effect}}, [&] {
      // Emptied before the wizard is brought up, so the home page check counts only this row's
      // launches.
      launcher.calls.clear();
      return at(row.pics, row.step);
    });
}

TEST_F(WizardControls, TheMakersLabelsLightUpUnderTheMouse) {
  HtxWiz *w = at(false, 0);
  ASSERT_NE(w, nullptr);
  auto colour = [](QLabel *l) { return l->palette().color(QPalette::WindowText); };
  // Only the two product labels are tried; 1 and 2 are the invitation and its shadow.
  for (int i : {0, 3}) {
    SCOPED_TRACE(i);
    // Must succeed before the colour means anything, hence ASSERT.
    ASSERT_TRUE(testing_support::hover(w->Label3[i]));
    EXPECT_EQ(colour(w->Label3[i]), QColor(255, 0, 255));
    // Moving to another label takes the pointer off the product label, which must then return to
    // its darker colour; it also leaves the next label of the loop unlit at its start.
    ASSERT_TRUE(testing_support::hover(w->Label2[1]));
    EXPECT_EQ(colour(w->Label3[i]), QColor(128, 0, 128));
  }
}

TEST_F(WizardControls, TheDriveListChangesTheFolderList) {
  HtxWiz *w = at(false, 1);
  ASSERT_NE(w, nullptr);
  // Choosing another drive needs at least two entries, so a machine with one volume skips the test
  // instead of failing.
  if (w->Drive1->count() < 2) GTEST_SKIP() << "one volume only: no other drive to choose";
  // Picks a key that is bound to move the choice: Down from entry 0 goes to entry 1, while Home
  // from any later entry goes to 0.
  ASSERT_TRUE(testing_support::pressKeyOn(w->Drive1, w->Drive1->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Home));
  // cleanPath evens out separators, so the two paths are compared by folder and not by spelling.
  EXPECT_EQ(w->Dir1->path(), QDir::cleanPath(w->Drive1->drive()));
}
