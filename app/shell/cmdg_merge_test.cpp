// The chooser's merge panel as a user meets it: its tab, choosing parts, both merges, what the
// main window then decodes, and what a wrong set of parts says.
#include "shell/cmdg.h"

#include "platform/runtime.h"
#include "testsupport/main_window.h"
#include "testsupport/readable_text.h"
#include "testsupport/scripted.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <random>

using namespace shell;
using platform::Answer;
using namespace testing_support;

namespace {

QStringList rows(const QListWidget *list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
  return names;
}

// The generator is seeded, so the same n and seed give the same bytes in every run and a failure
// can be repeated.
QByteArray randomBytes(int n, unsigned seed) {
  std::mt19937 rng(seed);
  QByteArray b(n, '\0');
  for (char &c : b) c = char(rng());
  return b;
}

// Only the part number, the total and the data vary. Every part claims the byte range 1 to 3, so
// that range cannot tell the parts apart. The data should be three bytes long to agree with
// size=3.
QByteArray yencPart(int part, int total, const QByteArray &data) {
  return "=ybegin part=" + QByteArray::number(part) + " total=" + QByteArray::number(total) +
         " line=128 size=9 name=x.bin\r\n=ypart begin=1 end=3\r\n" + data +
         "\r\n=yend size=3 part=" + QByteArray::number(part) + "\r\n";
}

// Starts each test with a main window, an empty "parts" folder as the current folder and the
// chooser open on its merge tab. The temporary home is declared first, so it is destroyed last,
// after everything that may use its files.
class MergePanel : public ::testing::Test {
protected:
  void SetUp() override {
    main.emplace();
    platform::rt().ProgramDir = home.programDir();
    folder = home.path() + "/parts";
    QDir().mkpath(folder);
    oldCwd = QDir::currentPath();
    QDir::setCurrent(folder);
    OpenChooser(ChooserModeOpenAny);
    w = LoadedChooser();
    w->Image1_MouseDown(3000); // the merge tab
  }
  void TearDown() override {
    CloseChooser();
    // No event loop runs between tests, so the deferred delete of the chooser has to be delivered
    // by hand while the main window still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir::setCurrent(oldCwd);
    main.reset();
  }
  void put(const QString &name, const QByteArray &bytes) { home.write("parts/" + name, bytes); }
  // Shows the folder again and chooses the named files in the order given.
  void choose(const QStringList &names) {
    // Going to the parent and back forces a folder change, which makes File2 list the files
    // written since. The same change empties List7, so each call starts with no chosen files.
    w->Dir2->setPath(home.path());
    w->Dir2->setPath(folder);
    for (const QString &name : names) {
      // Each name is selected and added on its own, because one click with several selected rows
      // would add them in the order of File2. Repeated names are possible this way too.
      w->File2->clearSelection();
      const auto found = w->File2->findItems(name, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << name.toStdString();
      w->File2->setCurrentItem(found[0]);
      w->Command7_Click();
    }
  }
  TempHome home;
  std::optional<MainWindow> main;
  ScriptedDialogs script;
  EndCatcher end;
  QString folder, oldCwd;
  cmdg *w = nullptr;
};

} // namespace

TEST_F(MergePanel, TheMergeTabShowsItsListsAndButtons) {
  // isVisible() is true only when all parents are shown, so the window itself has to be shown
  // before the controls are checked.
  w->show();
  EXPECT_TRUE(w->Picture3->isVisible());
  for (QWidget *c : std::initializer_list<QWidget *>{w->Dir2, w->Drive2, w->File2, w->List7, w->Command7, w->Command8,
                                                     w->Command9, w->Command10, w->Command12, w->Command13})
    EXPECT_TRUE(c->isVisible());
  EXPECT_FALSE(w->List8->isVisible());
  EXPECT_EQ(w->Dir2->path(), w->dirPath());
  // every caption fits its control and no two controls overlap
  EXPECT_TRUE(textsFit(w));
  // Only visible direct children are compared, in pairs, which leaves out the hidden List8 but
  // takes in the captions.
  QList<QWidget *> shown;
  for (QWidget *c : w->Picture3->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (c->isVisible()) shown << c;
  for (int i = 0; i < shown.size(); ++i)
    for (int j = i + 1; j < shown.size(); ++j) EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()));
  w->grab().save(
      QDir(KESTRUN_BINARY_DIR).filePath("cmdg-merge" + qEnvironmentVariable("KESTRUN_SHOT_SUFFIX") + ".png"));
  // the other tab hides it again
  w->Image1_MouseDown(100);
  EXPECT_FALSE(w->Picture3->isVisible());
}

TEST_F(MergePanel, ChoosingPartsFromOneFolder) {
  put("a.uue", "A");
  put("b.uue", "B");
  script.expect("You must first select a file from the files list on the left.");
  w->Command7_Click();
  // The name given twice has to appear twice: the panel keeps duplicates and the order of adding.
  choose({"b.uue", "a.uue", "b.uue"});
  EXPECT_EQ(rows(w->List7), (QStringList{"b.uue", "a.uue", "b.uue"}));
  w->Command8_Click();
  EXPECT_TRUE(rows(w->List7).isEmpty());
  choose({"a.uue"});
  w->Dir2->setPath(home.path()); // another folder empties the list
  EXPECT_TRUE(rows(w->List7).isEmpty());
  script.expect("The way to add files").expect("The second button").expect("The third button");
  w->Command12_Click();
  EXPECT_TRUE(script.allAnswered());
}

// Two refusals come first, for a single file and for a chosen merged.txt, and both must leave the
// old contents alone. The accepted merge then replaces them. The expected text shows the order of
// choosing, b before a, and the bare "\n" of a.uue turned into "\r\n".
TEST_F(MergePanel, TextMergeMakesMergedTxtTheCurrentFile) {
  put("a.uue", "one\n");
  put("b.uue", "two\r\n");
  put("merged.txt", "old");
  choose({"b.uue"});
  script.expect("not enough files");
  w->Command9_Click();
  choose({"b.uue", "a.uue", "merged.txt"});
  script.expect("merged.txt is what a merge writes");
  w->Command9_Click();
  EXPECT_EQ(home.read("parts/merged.txt"), "old");
  choose({"b.uue", "a.uue"});
  w->Command9_Click();
  EXPECT_EQ(home.read("parts/merged.txt"), "two\r\none\r\n");
  EXPECT_EQ((*main)->apt[1]->text(), "Decode/open merged.txt");
  EXPECT_EQ(platform::rt().CurrentFileName, "merged.txt");
  EXPECT_EQ(platform::rt().WorkDir, folder);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(LoadedChooser());
}

// Two empty parts give an empty merged.txt, which SetCurrentFile() turns down, so endOfMerge()
// ends the program.
TEST_F(MergePanel, EmptyPartsEndTheProgram) {
  put("a.uue", "");
  put("b.uue", "");
  choose({"a.uue", "b.uue"});
  script.expect("This file has no contents");
  EXPECT_TRUE(end.endsProgram([&] { w->Command9_Click(); }));
}

TEST_F(MergePanel, YencMergeSortsByPartNumberAndNamesWhatIsMissing) {
  put("p3", yencPart(3, 3, "ghi"));
  put("p1", yencPart(1, 3, "abc"));
  put("p2", yencPart(2, 3, "def"));
  choose({"p3", "p1"});
  script.expect("Part 2 is missing from the chosen files.", Answer::No);
  w->Command10_Click();
  EXPECT_FALSE(QFile::exists(folder + "/merged.txt"));
  EXPECT_EQ(rows(w->List7), (QStringList{"p3", "p1"}));
  w->Command8_Click();
  choose({"p3", "p1", "p2"});
  w->Command10_Click();
  EXPECT_EQ(platform::rt().ChooserDirPrefix, folder + "/");
  // The header lines come from part 1 and the closing =yend from part 3. The framing lines in
  // between are dropped, leaving the three data pieces in part order.
  EXPECT_EQ(home.read("parts/merged.txt"), "=ybegin part=1 total=3 line=128 size=9 name=x.bin\r\n=ypart begin=1 "
                                           "end=3\r\nabc\r\ndef\r\nghi\r\n=yend size=3 part=3\r\n");
  EXPECT_EQ((*main)->apt[1]->text(), "Decode/open merged.txt");
  EXPECT_TRUE((*main)->isVisible());
}

// The second file has a =ypart line but no part= in its =ybegin line, and that is enough for
// findord() to stop. The first file is valid, so the check must reach beyond the first row.
TEST_F(MergePanel, APartWithoutANumberEndsTheProgram) {
  put("p1", yencPart(1, 2, "abc"));
  put("plain", "=ybegin line=128 size=9 name=x.bin\r\n=ypart begin=1 end=3\r\nabc\r\n");
  choose({"p1", "plain"});
  script.expect("plain is not a multipart yEnc encoded file.");
  EXPECT_TRUE(end.endsProgram([&] { w->Command10_Click(); }));
}

TEST_F(MergePanel, CancelLeavesAnEarlierMergeAlone) {
  put("merged.txt", "earlier");
  w->Command13_Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(LoadedChooser());
  EXPECT_EQ(home.read("parts/merged.txt"), "earlier");
}

TEST_F(MergePanel, FourYencPartsMergedAndDecodedByTheFirstOptionGiveTheOriginal) {
  const QString tool = QStandardPaths::findExecutable("uuenview");
  if (tool.isEmpty()) GTEST_SKIP() << "uuenview missing";
  // At 128 data bytes a line, 10000 lines hold 1280000 bytes, so 5000000 bytes make three full
  // parts and a shorter fourth.
  const QByteArray original = randomBytes(5 * 1000 * 1000, 3);
  put("movie.bin", original);
  QProcess split;
  split.setWorkingDirectory(folder);
  split.start(tool, {"-y", "-10000", "-o", "movie.bin"});
  ASSERT_TRUE(split.waitForFinished(120000));
  // The source is removed so that the movie.bin read at the end can only come from decoding the
  // merged parts.
  QFile::remove(folder + "/movie.bin");
  const QStringList parts = QDir(folder).entryList({"movie.0*"}, QDir::Files, QDir::Name);
  ASSERT_EQ(parts.size(), 4);
  choose({parts[3], parts[1], parts[0], parts[2]});
  w->Command10_Click();
  ASSERT_EQ((*main)->apt[1]->text(), "Decode/open merged.txt");
  QTest::mouseClick((*main)->Opt[1], Qt::LeftButton);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two arrays of five million bytes.
  EXPECT_TRUE(home.read("parts/movie.bin") == original);
}

// Stands outside the fixture because the edition has to be set before the chooser opens, and the
// fixture opens it in SetUp(). isHidden() is used because it reports a control's own state even
// though the window is not shown.
TEST(MergePanelEditions, PelloryHasNoYencMerge) {
  TempHome home;
  MainWindow main;
  platform::rt().ProgramDir = home.programDir();
  platform::rt().Edition = platform::Pellory;
  OpenChooser(ChooserModeOpenAny);
  EXPECT_TRUE(LoadedChooser()->Command10->isHidden());
  EXPECT_FALSE(LoadedChooser()->Command9->isHidden());
  CloseChooser();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
