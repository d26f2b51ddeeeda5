/*
 * Tests the wizard on two levels: the rule functions directly, with tables of inputs, and the
 * window, by calling its handlers as button presses would. The window tests share a fixture that
 * makes a picture folder, points the runtime folders at a temporary home and unloads the wizard
 * afterwards. Inside a walk the order of calls matters, because a press works on the step, lists
 * and folder that earlier presses left. Message boxes and colour choices are queued in a scripted
 * dialog object before the press that raises them.
 */
#include "archive/htxwiz.h"
#include "archive/htxwiz_rules.h"
#include "platform/archive_calls.h"
#include "platform/folder_lists.h"
#include "platform/pics_format.h"
#include "platform/runtime.h"
#include "platform/web_pages.h"
#include "testsupport/file_bytes.h"
#include "testsupport/overlaps.h"
#include "testsupport/readable_text.h"
#include "testsupport/scripted.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace archive;
using testing_support::readFileBytes;
using testing_support::ScriptedDialogs;
using testing_support::writeFileBytes;

namespace {

void savePicture(QWidget *w, QString name) {
  // The suffix goes before the extension, so runs with different suffixes keep separate pictures.
  // With the variable unset the name stays as it is. The name must contain a dot.
  name.insert(name.lastIndexOf('.'), qEnvironmentVariable("KESTRUN_SHOT_SUFFIX"));
  w->grab().save(QDir(KESTRUN_BINARY_DIR).filePath(name));
}

QStringList rowsOf(const QListWidget *l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

void selectRows(QListWidget *l, const QList<int> &rows) {
  // Clearing first makes the given rows the whole selection. Every row must exist, because the
  // item is used without a null test.
  l->clearSelection();
  for (int r : rows) l->item(r)->setSelected(true);
}

// Gives each window test its own folders and a wizard that starts fresh. The tests may change the
// lists and the runtime folders freely, since SetUp and TearDown put them right around every test.
class WizardWalk : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(pictures.isValid());
    QDir(pictures.path()).mkdir("other");
    // The picture in "other" shares its name with a.jpg, which gives the walks a repeated name
    // under a second path. Only the bmp is saved in its own format; the rest hold PNG data under
    // their names, as Qt has no GIF writer.
    for (const char *name : {"a.jpg", "b.bmp", "c.gif", "other/a.jpg"}) {
      QImage img(40, 30, QImage::Format_RGB32);
      img.fill(Qt::darkGreen);
      ASSERT_TRUE(img.save(pictures.filePath(name), QByteArray(name).endsWith("bmp") ? "BMP" : "PNG"));
    }
    ASSERT_TRUE(writeFileBytes(pictures.filePath("notes.txt"), "x"));
    // The runtime settings are global, so they are set again for every test, whose home is new.
    // The new-archives folder is only named here and not created, so a test that needs it early
    // makes it itself.
    platform::rt().ProgramDir = home.programDir();
    platform::rt().NewArchivesDir = home.path() + "/New Archives";
    platform::rt().TempDir = home.path() + "/temp";
    QDir().mkpath(platform::rt().TempDir);
    QDir().mkpath(home.programDir());
  }
  // The wizard is a single shared instance; left loaded, it would carry its step and lists into
  // the next test. TearDown runs before the fixture's members are destroyed, so the temporary
  // folders still exist at this point.
  void TearDown() override { HtxWiz::unload(); }

  // Opens the wizard in the wanted mode, still on its welcome page, with the folder box at the
  // test pictures. The caller does not own the returned window.
  HtxWiz *openAt(bool pics) {
    if (pics) SetWizardPicsMode();
    else ShowPictureBookWizard();
    HtxWiz *w = HtxWiz::instance();
    w->Dir1->setPath(pictures.path());
    return w;
  }

  testing_support::TempHome home;
  QTemporaryDir pictures;
};

} // namespace

TEST(HtxWizRules, StepPlanAndMode) {
  using S = WizardStep;
  // The order check sits on a different step in each mode: Two for PICS, Four for HTX. The last
  // row shows that Next after the finish leads nowhere.
  const struct {
    bool pics;
    S from;
    S to;
    const char *label;
    bool checkPictures, checkOrder;
  } next[] = {
      {true, S::One, S::Two, "Step Two - Setting the pictures order", true, false},
      {true, S::Two, S::Three, "Step Three - Creating the PICS file", false, true},
      {true, S::Three, S::Done, "", false, false},
      {false, S::One, S::Two, "Step Two - Letter sizes and colors", true, false},
      {false, S::Two, S::Three, "Step Three - Adding Titles and Captions", false, false},
      {false, S::Three, S::Four, "Step Four - Setting the picture page order", false, false},
      {false, S::Four, S::Five, "Step Five - Creating the HTX / HTML files", false, true},
      {false, S::Five, S::Done, "", false, false},
      {false, S::Done, S::None, "", false, false},
  };
  for (const auto &c : next) {
    // Names the failing row's step, as all rows share the same expectations.
    SCOPED_TRACE(int(c.from));
    const HtxWizStepPlan plan = htxWizNext(c.pics, c.from);
    EXPECT_EQ(plan.to, c.to);
    EXPECT_EQ(plan.label, c.label);
    EXPECT_EQ(plan.checkPictures, c.checkPictures);
    EXPECT_EQ(plan.checkOrder, c.checkOrder);
  }
  const std::pair<S, const char *> back[] = {{S::One, ""},
                                             {S::Two, "Step One - Selecting the pictures"},
                                             {S::Three, "Step Two - Letter sizes and colors"},
                                             {S::Five, "Step Four - Setting the picture page order"}};
  for (const auto &[from, label] : back) EXPECT_EQ(htxWizBack(from).label, label) << int(from);
  EXPECT_EQ(htxWizBack(S::One).to, S::None);
  EXPECT_EQ(htxWizFilePattern(true, S::Three), "*.pics");
  EXPECT_EQ(htxWizFilePattern(false, S::Five), "*.htx");
  EXPECT_EQ(htxWizFilePattern(false, S::Three), PicturePatterns);
  EXPECT_TRUE(isPicsCaption(PicsWizCaption));
  EXPECT_FALSE(isPicsCaption(HtxWizCaption));
}

TEST(HtxWizRules, SizeLadder) {
  struct Case {
    double from;
    bool larger;
    double to;
    bool largerOn, smallerOn;
  } cases[] = {
      {12, true, 14, true, true},    {14.25, true, 18, true, true}, {13.5, false, 12, true, true},
      {24, true, 36, false, true},   {36, true, 36, false, true},   {10, false, 8, true, false},
      {9.75, false, 8, true, false}, {8.25, true, 10, true, true},  {11, true, 11, true, true}, // off the ladder
  };
  for (const Case &k : cases) {
    // The unpressed button goes in enabled, and the pressed one too unless the size is already at
    // its end. The row {36, true} therefore enters with "larger" off and must come back with it
    // still off, while 11 gets both buttons back enabled.
    const SizeStep s = stepLetterSize(k.from, k.larger, !k.larger || k.from < 36, k.larger || k.from > 8);
    EXPECT_DOUBLE_EQ(s.points, k.to) << k.from << (k.larger ? " up" : " down");
    EXPECT_EQ(s.largerEnabled, k.largerOn) << k.from;
    EXPECT_EQ(s.smallerEnabled, k.smallerOn) << k.from;
  }
  // The opposite button comes back on first, even at a size off the ladder.
  EXPECT_TRUE(stepLetterSize(11, false, false, true).largerEnabled);
}

TEST(HtxWizRules, NameCompletion) {
  // Each row holds the typed name, the book name and the set name. Every name runs through both
  // functions, so one that is complete for one kind still gains the other's ending: "album.HTX"
  // keeps its case as a book and becomes "album.HTX.pics" as a set.
  const std::tuple<const char *, const char *, const char *> cases[] = {
      {"album", "album.htx", "album.pics"}, {"album.HTX", "album.HTX", "album.HTX.pics"},
      {"myhtx", "myhtx", "myhtx.pics"},     {"set.PICS", "set.PICS.htx", "set.PICS"},
      {"ab", "ab.htx", "ab.pics"},          {"", ".htx", ".pics"},
      {"pics", "pics.htx", "pics.pics"},
  };
  for (const auto &[typed, book, pics] : cases) {
    EXPECT_EQ(completedBookName(typed), book) << typed;
    EXPECT_EQ(completedPicsName(typed), pics) << typed;
  }
}

TEST(HtxWizRules, OutputFileChecks) {
  QTemporaryDir dir;
  const QString folder = outputFolder(dir.path());
  EXPECT_EQ(checkOutputFile(folder, "new", "new.pics"), FinishCheck::Go);
  EXPECT_TRUE(QFile::exists(folder + "new.pics"));
  EXPECT_EQ(checkOutputFile(folder, "new", "new.pics"), FinishCheck::Go); // still empty
  ASSERT_TRUE(writeFileBytes(folder + "one.pics", "Z"));
  EXPECT_EQ(checkOutputFile(folder, "one", "one.pics"), FinishCheck::Exists); // one byte is refused too
  // The link points at new.pics, which is empty and was accepted above, so the refusal must come
  // from the link itself and not from any contents.
  ASSERT_TRUE(QFile::link(folder + "new.pics", folder + "link.pics"));
  EXPECT_EQ(checkOutputFile(folder, "link", "link.pics"), FinishCheck::Exists);
  EXPECT_EQ(checkOutputFile(folder, "", ".pics"), FinishCheck::BadName);
  EXPECT_EQ(checkOutputFile(folder, "a/b", "a/b.pics"), FinishCheck::BadName);
  // A missing folder is not created; the open fails and is reported as CannotMake.
  EXPECT_EQ(checkOutputFile(folder + "missing/", "x", "x.pics"), FinishCheck::CannotMake);
}

TEST(HtxWizRules, OrderLists) {
  QStringList names{"c.gif"}, indexes{"2"};
  // Row 2 is c.gif, already in the new order, so only row 0 is appended, and its index lands at
  // the same position as its name.
  dropIntoNewOrder({"a.jpg", "b.bmp", "c.gif"}, {2, 0}, names, indexes);
  EXPECT_EQ(names, (QStringList{"c.gif", "a.jpg"}));
  EXPECT_EQ(indexes, (QStringList{"2", "0"}));
  EXPECT_EQ(reorderedPaths({"/p/a", "/p/b", "/p/c"}, {"2", "0", "1"}), (QStringList{"/p/c", "/p/a", "/p/b"}));
  EXPECT_EQ(repeatedNames({"a", "b", "a", "a", "c", "b"}), (QStringList{"a", "b"}));
  // The spelling reported is that of the second occurrence, not the first.
  EXPECT_EQ(repeatedNames({"Photo.JPG", "other.jpg", "photo.jpg"}), (QStringList{"photo.jpg"}));
  EXPECT_EQ(pictureFileName("/x/y/z.jpg"), "z.jpg");
  EXPECT_EQ(pictureFileName("plain.jpg"), "plain.jpg");
}

TEST(HtxWizRules, CaptionFilesEndEveryLineCrLf) {
  // The fourth row ends with two line ends: one typed, and one that is always added. For the same
  // reason an empty caption still gives one.
  const struct {
    const char *typed, *written;
  } cases[] = {
      {"", "\r\n"},
      {"One line", "One line\r\n"},
      {"First\nSecond", "First\r\nSecond\r\n"},
      {"First\n\nThird\n", "First\r\n\r\nThird\r\n\r\n"},
      {"Already\r\nended", "Already\r\nended\r\n"},
      {"Bare\rreturn", "Bare\r\nreturn\r\n"},
  };
  for (const auto &c : cases) EXPECT_EQ(archive::captionFileText(c.typed), c.written) << c.typed;
}

TEST_F(WizardWalk, PicsModeWritesTheChosenOrder) {
  HtxWiz *w = openAt(true);
  EXPECT_EQ(w->windowTitle(), PicsWizCaption);
  // isVisibleTo tells whether the label would show along with the window, so the answer does not
  // depend on the window being on screen.
  EXPECT_FALSE(w->Label2[2]->isVisibleTo(w));
  EXPECT_TRUE(testing_support::textsFit(w)) << "welcome";
  savePicture(w, "htxwiz-pics-welcome.png");
  w->Command1_Click();
  // The list leaves out notes.txt, which matches none of the picture patterns.
  ASSERT_EQ(rowsOf(w->File1), (QStringList{"a.jpg", "b.bmp", "c.gif"}));
  selectRows(w->File1, {0, 2});
  w->Command2_Click();
  w->Command3_Click(); // a.jpg and c.gif again: added once
  // Command2 adds the selected rows 0 and 2, then Command3 adds the whole folder list, so only
  // b.bmp is new and comes last.
  EXPECT_EQ(rowsOf(w->List2), (QStringList{"a.jpg", "c.gif", "b.bmp"}));
  EXPECT_EQ(rowsOf(w->List1).first(), QDir(pictures.path()).filePath("a.jpg")); // full paths
  EXPECT_TRUE(w->Command4->isEnabled());
  EXPECT_TRUE(testing_support::textsFit(w)) << "step one";
  savePicture(w, "htxwiz-pics-step1.png");

  w->Command4_Click();
  EXPECT_EQ(w->stepLabel(), "Step Two - Setting the pictures order");
  EXPECT_FALSE(w->Command7->isVisible());
  w->Command20_Click();
  // Row 2 of List3 is b.bmp, because the pictures were added as a, c, b. The final order checked
  // below needs it to be the first one dropped.
  selectRows(w->List3, {2});
  w->List4_DragDrop();
  {
    // Only one of three pictures is in the new order, so Next is refused and the wizard stays on
    // this step.
    ScriptedDialogs d;
    d.expect("both lists must contain the same number");
    w->Command4_Click();
    EXPECT_TRUE(d.allAnswered());
  }
  selectRows(w->List3, {0, 1, 2});
  w->List4_DragDrop(); // b.bmp is there already
  EXPECT_EQ(rowsOf(w->List4), (QStringList{"b.bmp", "a.jpg", "c.gif"}));
  EXPECT_TRUE(testing_support::textsFit(w)) << "order";
  savePicture(w, "htxwiz-pics-step2.png");

  // The output folder holds a picture set and a picture; the finish step lists only the set.
  QDir().mkpath(platform::rt().NewArchivesDir);
  ASSERT_TRUE(writeFileBytes(platform::rt().NewArchivesDir + "/older.pics", "P"));
  ASSERT_TRUE(QFile::copy(pictures.filePath("a.jpg"), platform::rt().NewArchivesDir + "/photo.jpg"));
  w->Command4_Click();
  EXPECT_EQ(w->stepLabel(), "Step Three - Creating the PICS file");
  EXPECT_EQ(rowsOf(w->File1), QStringList{"older.pics"});
  EXPECT_EQ(w->Command4->text(), "Finish");
  EXPECT_FALSE(w->Command4->isEnabled());
  EXPECT_EQ(w->Dir1->path(), platform::rt().NewArchivesDir);
  EXPECT_TRUE(w->Check1->isVisible());
  EXPECT_TRUE(testing_support::textsFit(w)) << "finish";
  savePicture(w, "htxwiz-pics-step3.png");
  // The finish button was off while the name was empty; setting the text is enough to turn it on.
  w->Text5->setText("holiday");
  EXPECT_TRUE(w->Command4->isEnabled());
  {
    ScriptedDialogs d;
    d.expect("Done.");
    w->Command4_Click();
    EXPECT_TRUE(d.allAnswered());
  }
  const QByteArray file = readFileBytes(platform::rt().NewArchivesDir + "/holiday.pics");
  ASSERT_TRUE(file.startsWith(platform::pics::HeaderWithoutThumbnails));
  // Only the last 300 bytes are looked at, so a change in the length of the closing record breaks
  // this check even when the order is right.
  EXPECT_TRUE(file.right(300).startsWith("Happyb.bmp^")); // the first of the new order ends the file
  // loaded() is asked first so that instance() is not called once the wizard is gone. Either an
  // unloaded or a hidden window passes.
  EXPECT_FALSE(HtxWiz::loaded() && HtxWiz::instance()->isVisible());
}

TEST_F(WizardWalk, PicsFinishRefusesAnExistingName) {
  HtxWiz *w = openAt(true);
  w->Command1_Click();
  selectRows(w->File1, {0});
  w->Command2_Click();
  w->Command4_Click();
  EXPECT_FALSE(w->List3->isEnabled()); // one picture: the order cannot change
  EXPECT_TRUE(w->Label10->isVisibleTo(w));
  w->Command4_Click();
  // The file needs at least one byte, because an empty file of that name would be accepted for
  // writing.
  ASSERT_TRUE(writeFileBytes(platform::rt().NewArchivesDir + "/taken.pics", "Z"));
  w->Text5->setText("taken");
  ScriptedDialogs d;
  d.expect("A file named taken.pics already exists in this directory.");
  w->Command4_Click();
  EXPECT_TRUE(d.allAnswered());
  // The refused name is cleared, so another must be typed, and the next check shows that the file
  // kept its byte.
  EXPECT_TRUE(w->Text5->text().isEmpty());
  EXPECT_EQ(readFileBytes(platform::rt().NewArchivesDir + "/taken.pics"), "Z");
}

TEST_F(WizardWalk, HtxModeStepsLettersTitlesAndBack) {
  HtxWiz *w = openAt(false);
  EXPECT_EQ(w->windowTitle(), HtxWizCaption);
  EXPECT_TRUE(testing_support::textsFit(w)) << "welcome";
  savePicture(w, "htxwiz-htx-welcome.png");
  w->Command1_Click();
  w->Command3_Click();
  // The first Command3 added the three pictures of the main folder. From here the same button adds
  // the one in "other", which makes four, as pictures are told apart by path and not by name.
  w->Dir1->setPath(pictures.filePath("other"));
  {
    ScriptedDialogs d;
    w->Command3_Click(); // other/a.jpg: another path of the same name
    // The repeated name is only announced: the same press still leads to step two with all four
    // pictures on the list.
    d.expect("More than one picture on the list is named a.jpg");
    w->Command4_Click();
    EXPECT_TRUE(d.allAnswered());
  }
  EXPECT_EQ(w->List1->count(), 4);
  EXPECT_EQ(w->stepLabel(), "Step Two - Letter sizes and colors");
  EXPECT_TRUE(w->Command7->isVisible());
  w->Command13_Click();
  // On the size ladder 14 is the rung above 12.
  EXPECT_DOUBLE_EQ(w->Text1->font().pointSizeF(), 14);
  w->Command10_Click();
  // The button's text tells what the next press will do, not the present state.
  EXPECT_EQ(w->Command10->text(), "Make the letters not bold");
  {
    ScriptedDialogs d;
    // One colour is chosen and the second choice is cancelled, after which ColoursChanged must
    // read 1.
    d.expectColor(0x000000FF);
    w->Command9_Click();
    d.expectColor(std::nullopt);
    w->Command8_Click();
  }
  EXPECT_EQ(w->ColoursChanged, 1);
  EXPECT_TRUE(testing_support::textsFit(w)) << "letters";
  savePicture(w, "htxwiz-htx-step2.png");
  w->Command12_Click();
  // Command12 brings the bold button back to its first text but leaves ColoursChanged as it was.
  EXPECT_EQ(w->Command10->text(), "Make the letters bold");
  EXPECT_EQ(w->ColoursChanged, 1);

  w->Command4_Click();
  EXPECT_EQ(w->stepLabel(), "Step Three - Adding Titles and Captions");
  EXPECT_EQ(w->Label6->text(), "Picture 1 of 4");
  {
    // Without a title the press is refused and the wizard stays on picture 1, so the loop below
    // starts there.
    ScriptedDialogs d;
    d.expect("You must type a Title for this page");
    w->Command15_Click();
    EXPECT_TRUE(d.allAnswered());
  }
  // Three presses take four pictures to the last one. Its title is typed after the loop and is
  // picked up by Next instead of Command15.
  for (int i = 0; i < 3; ++i) {
    w->Text2->setText(QString("Title %1").arg(i + 1));
    w->Text3->setPlainText(QString("Caption %1\nsecond line").arg(i + 1));
    if (i == 1) w->Option1[1]->setChecked(true);
    w->Command15_Click();
  }
  EXPECT_EQ(w->Label6->text(), "Picture 4 of 4");
  EXPECT_TRUE(w->Command4->isEnabled());
  // The number in the file name is that of the picture, and the caption's plain line break has
  // become CR LF, with one more at the end.
  EXPECT_EQ(readFileBytes(home.programDir() + "/temp2.txt"), "Caption 2\r\nsecond line\r\n");
  EXPECT_TRUE(testing_support::textsFit(w)) << "titles";
  savePicture(w, "htxwiz-htx-step3.png");
  w->Text2->setText("Last");
  w->Command4_Click();
  EXPECT_EQ(w->stepLabel(), "Step Four - Setting the picture page order");
  // The leading digit follows Option1: it is 1 for the first page, and 0 from the second page on,
  // where Option1[1] was checked and then stayed checked.
  EXPECT_EQ(rowsOf(w->List6), (QStringList{"1Title 1", "0Title 2", "0Title 3", "0Last"}));
  EXPECT_TRUE(testing_support::textsFit(w)) << "order";
  EXPECT_TRUE(testing_support::noOverlaps(w->Frame2)) << "order"; // no edge of the titles step above it
  savePicture(w, "htxwiz-htx-step4.png");
  w->Command4_Click();
  EXPECT_EQ(w->stepLabel(), "Step Five - Creating the HTX / HTML files");
  EXPECT_TRUE(w->Text4->isVisible());
  EXPECT_TRUE(testing_support::textsFit(w)) << "finish";
  savePicture(w, "htxwiz-htx-step5.png");
  {
    // Text6 cannot be used to change the folder: its handler, called here by hand, shows the
    // message and puts Dir1's path back.
    ScriptedDialogs d;
    d.expect("To change where you wish to put the HTX file");
    w->Text6->setText("/elsewhere");
    w->Text6_Change();
    EXPECT_EQ(w->Text6->text(), w->Dir1->path());
  }
  w->Command7_Click();
  EXPECT_EQ(w->stepLabel(), "Step Four - Setting the picture page order");
  EXPECT_EQ(w->Command4->text(), "Next  >");
  w->Command7_Click();
  EXPECT_EQ(w->stepLabel(), "Step Three - Adding Titles and Captions");
  EXPECT_EQ(w->List6->count(), 0); // titles are typed afresh
  EXPECT_TRUE(w->Label7[0]->isVisible() && w->Text2->isVisible() && w->Text3->isVisible());
}

TEST_F(WizardWalk, HelpBoxesAndTheMakersHomePage) {
  HtxWiz *w = openAt(false);
  // Pairs a button's handler with the beginnings of the boxes it must show. Command16 and
  // Command19 show two boxes in a row, so the order of the strings counts.
  struct Case {
    void (HtxWiz::*button)();
    QStringList starts; // each box's text, in order, begins so
  } cases[] = {
      {&HtxWiz::Command16_Click, {"     Titles are necessary", "     Typing a caption is optional."}},
      {&HtxWiz::Command17_Click, {"     The pictures as shown here are not the full size"}},
      {&HtxWiz::Command18_Click, {"    If you check the box above to create separate thumbnails"}},
      {&HtxWiz::Command19_Click, {"    You can change the order", "    To drag and drop things"}},
  };
  for (const Case &c : cases) {
    ScriptedDialogs d;
    for (const QString &t : c.starts) d.expect(t);
    (w->*c.button)();
    EXPECT_TRUE(d.allAnswered()) << c.starts.first().toStdString();
    // This must stop the test on a wrong count, because the loop below uses the message index to
    // read c.starts.
    ASSERT_EQ(d.messages().size(), size_t(c.starts.size()));
    for (size_t k = 0; k < d.messages().size(); ++k) {
      EXPECT_TRUE(d.messages()[k].text.startsWith(c.starts[qsizetype(k)])) << d.messages()[k].text.toStdString();
      EXPECT_EQ(d.messages()[k].icon, platform::Icon::Information);
    }
  }
  // The recorder has to exist before the presses so that it collects their launches. All four
  // labels must open the same page.
  testing_support::RecordingLauncher launcher;
  for (int i = 0; i < 4; ++i) w->Label3_MouseDown(i);
  ASSERT_EQ(launcher.calls.size(), 4u);
  for (const auto &call : launcher.calls) EXPECT_EQ(call.arguments, QStringList{platform::MakerHomePage});
}

TEST_F(WizardWalk, FavouritesFillTheList) {
  // The list repeats one path and ends with a bare name that has no folder and no file behind it.
  // All three entries must show, so loading neither drops repeats nor asks for the file to exist.
  const QString list = home.write(
      "fav.txt", (pictures.filePath("a.jpg") + "\r\n" + pictures.filePath("a.jpg") + "\r\nbare.gif\r\n").toLocal8Bit());
  // The list's path must be set before the load call, which takes no path of its own. Its argument
  // true selects PICS mode, as checked below.
  platform::rt().CurrentFavoritesList = list;
  LoadWizardPictureList(true);
  HtxWiz *w = HtxWiz::instance();
  EXPECT_TRUE(w->picsMode());
  EXPECT_EQ(rowsOf(w->List2), (QStringList{"a.jpg", "a.jpg", "bare.gif"}));
  EXPECT_TRUE(w->Command4->isEnabled());
}
