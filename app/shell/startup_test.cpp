/*
 * Pins down the start-up rules and the main window's option choices without opening a window.
 * Command-line text is parsed into a path and flags, paths are split into folder and name, and
 * program arguments are joined into the text that the parser takes. Further tests cover the
 * edition texts and the job that decideOption picks from the option labels. Most checks are tables
 * of input and expected result, so a new rule usually means a new row. Only the argument test
 * needs real files, which it writes into a temporary home.
 */
#include "platform/runtime.h"
#include "shell/main_options.h"
#include "shell/procedures.h"
#include "shell/startup.h"
#include "testsupport/scripted.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace shell;
using namespace platform;

// The flags follow the raw text, not the stripped one: ? alone means no argument, while a quoted ?
// is kept as an argument. Switches match by their beginning and by case, so /uextra still opens
// the create panel but /UE is plain text. /un and /vi may follow each other, and both are then
// dropped from the argument.
TEST(CommandLineGrammar, EveryForm) {
  struct Case {
    const char *raw;
    const char *arg;
    bool none, create, archive, info;
  } cases[] = {
      {"", "", true, false, false, false},
      {"?", "", true, false, false, false},
      {"\"/home/u/my files/mail.mim\"", "/home/u/my files/mail.mim", false, false, false, false},
      {"/home/u/mail.mim\"", "/home/u/mail.mim", false, false, false, false},
      {"\"?\"", "?", false, false, false, false},
      {"\"\"", "", false, false, false, false},
      {"/ue", "/ue", false, true, false, false},
      {"/uextra", "/uextra", false, true, false, false},
      {"/UE", "/UE", false, false, false, false},
      {"/un /a/b.zip", "/a/b.zip", false, false, true, false},
      {"\"/un /a/my b.zip\"", "/a/my b.zip", false, false, true, false},
      {"/un", "", false, false, true, false},
      {"/vi /a/b.zip", "/a/b.zip", false, false, false, true},
      {"/VI /a/b.zip", "/VI /a/b.zip", false, false, false, false},
      {"/un /vi /a/b.zip", "/a/b.zip", false, false, true, true},
      {"&/news/post.txt", "&/news/post.txt", false, false, false, false},
  };
  for (const Case &c : cases) {
    // Uses the default existence check, so these rows count on their sample paths not being
    // present on the machine.
    const CommandLine cl = parseCommandLine(c.raw);
    EXPECT_EQ(cl.arg, QString(c.arg)) << c.raw;
    EXPECT_EQ(cl.noArgument, c.none) << c.raw;
    EXPECT_EQ(cl.createPanel, c.create) << c.raw;
    EXPECT_EQ(cl.openArchive, c.archive) << c.raw;
    EXPECT_EQ(cl.infoOnly, c.info) << c.raw;
  }
}

// An existing path wins over a switch with the same first letters. The check is made again after a
// switch is dropped: in "/un /vids/b.zip" the rest exists, so its "/vi" is not taken as a second
// switch. A path that does not exist loses four characters, the switch and the one after it, which
// is how "/vidx/missing.zip" becomes "x/missing.zip".
TEST(CommandLineGrammar, ExistingPathsThatBeginLikeASwitchStayPaths) {
  const QStringList existing = {"/video/clip.zip", "/uefi/notes.txt", "/unsorted/mail.mim", "/vids/b.zip"};
  // Stands in for the disk, so the result does not depend on the folders of the machine.
  const auto exists = [&](const QString &p) { return existing.contains(p); };
  struct Case {
    const char *raw;
    const char *arg;
    bool create, archive, info;
  } cases[] = {
      {"/video/clip.zip", "/video/clip.zip", false, false, false},
      {"\"/uefi/notes.txt\"", "/uefi/notes.txt", false, false, false},
      {"/unsorted/mail.mim", "/unsorted/mail.mim", false, false, false},
      {"/un /vids/b.zip", "/vids/b.zip", false, true, false},
      {"/vi /video/clip.zip", "/video/clip.zip", false, false, true},
      {"/ue", "/ue", true, false, false},
      {"/vidx/missing.zip", "x/missing.zip", false, false, true}, // a missing path keeps the grammar
  };
  for (const Case &c : cases) {
    const CommandLine cl = parseCommandLine(c.raw, exists);
    EXPECT_EQ(cl.arg, QString(c.arg)) << c.raw;
    EXPECT_EQ(cl.createPanel, c.create) << c.raw;
    EXPECT_EQ(cl.openArchive, c.archive) << c.raw;
    EXPECT_EQ(cl.infoOnly, c.info) << c.raw;
  }
}

// Because the search starts at the second-to-last character, a closing "/" stays with the name:
// "/a/b/" splits into "/a" and "b/". A file right under the root gets "/" as its folder, not an
// empty text.
TEST(CommandLineGrammar, PathsSplitAtTheirLastSeparator) {
  struct Case {
    const char *path;
    std::optional<QString> dir;
    const char *name;
  } cases[] = {
      {"/home/u/my files/mail.mim", "/home/u/my files", "mail.mim"},
      {"/mail.mim", "/", "mail.mim"},
      {"mail.mim", std::nullopt, "mail.mim"},
      {"/a/b/", "/a", "b/"},
      {"a", std::nullopt, "a"},
  };
  for (const Case &c : cases) {
    const PathSplit s = splitPath(c.path);
    // Compares optionals, so an unset folder matches only an unset one. Form_Load depends on the
    // difference: it leaves CurrentFileDir alone when no folder is given.
    EXPECT_EQ(s.dir, c.dir) << c.path;
    EXPECT_EQ(s.name, QString(c.name)) << c.path;
  }
  EXPECT_EQ(parentFolder("/home/u/.local/share/kestrun 2004"), "/home/u/.local/share");
  // The last separator is the first character here, so cutting before it would leave nothing; "/"
  // is expected instead.
  EXPECT_EQ(parentFolder("/kestrun 2004"), "/");
}

TEST(CommandLineGrammar, ArgumentsBecomeOneText) {
  // Real files are needed, since an argument is made absolute only when it names a file in the
  // start folder.
  testing_support::TempHome home;
  home.write("here/mail.mim", "x");
  const QString here = home.path() + "/here";
  EXPECT_EQ(commandLineFromArguments({}, here), "");
  EXPECT_EQ(commandLineFromArguments({"mail.mim"}, here), here + "/mail.mim");
  EXPECT_EQ(commandLineFromArguments({"/un", "mail.mim"}, here), "/un " + here + "/mail.mim");
  EXPECT_EQ(commandLineFromArguments({"/x/my files/a.zip"}, here), "/x/my files/a.zip");
  // With no such file the text stays as typed.
  EXPECT_EQ(commandLineFromArguments({"missing.txt"}, here), "missing.txt");
  EXPECT_EQ(commandLineFromArguments({"?"}, here), "?");
  home.write("here/&post.txt", "x");
  // The file exists, yet the leading "&" keeps the argument from being made absolute.
  EXPECT_EQ(commandLineFromArguments({"&post.txt"}, here), "&post.txt");

  // A name with blanks passed as separate words (a shell without quotes): joined, then resolved.
  home.write("here/two words.eml", "x");
  // The two decoys make resolving word by word fail the test: "two" and "words.eml" each exist,
  // but the joined name has to win and give a single path.
  home.write("here/two", "a file named like the first word");
  home.write("here/words.eml", "a file named like the second word");
  home.write("here/my old archive.zip", "x");
  EXPECT_EQ(commandLineFromArguments({"two", "words.eml"}, here), here + "/two words.eml");
  // The switch stays in front unchanged; only the words after it are joined and looked up as one
  // name.
  EXPECT_EQ(commandLineFromArguments({"/un", "my", "old", "archive.zip"}, here), "/un " + here + "/my old archive.zip");
  EXPECT_EQ(commandLineFromArguments({"/vi", "my", "old", "archive.zip"}, here), "/vi " + here + "/my old archive.zip");
  // "two" exists on its own, but the joined name does not, so nothing is resolved.
  EXPECT_EQ(commandLineFromArguments({"two", "missing.eml"}, here), "two missing.eml");
}

TEST(Editions, TextsOfEachEdition) {
  const EditionTexts k = editionTexts(Kestrun);
  EXPECT_EQ(k.caption, QString("Kestrun 2004"));
  EXPECT_TRUE(k.showLabel15);
  EXPECT_EQ(k.apt1, QString("Select/Open/View a file"));
  EXPECT_EQ(k.apt2, QString("Create compressed or encoded file"));
  EXPECT_EQ(k.ope, QString("Open an encoded or compressed file"));
  EXPECT_EQ(k.opti3, QString("Explain to me these 3 options"));
  EXPECT_TRUE(k.showOpti5);
  // Unset is a result in itself: Form_Load then leaves the label with its design text.
  EXPECT_FALSE(k.label7.has_value());

  const EditionTexts l = editionTexts(Larkfen);
  EXPECT_FALSE(l.caption.has_value());
  EXPECT_FALSE(l.apt1.has_value());
  EXPECT_EQ(l.rdhlp, QString("Help for Larkfen 2004"));

  // label7Left0 is an absolute place in twips, while label7Shift1 below is added to the place the
  // label already has.
  EXPECT_EQ(editionTexts(Pellory).label7Left0, 30);
  EXPECT_EQ(editionTexts(Pellory).label8, QString("(Formerly known as Nerrow)"));
  EXPECT_EQ(editionTexts(Trunvel).label7Shift1, -100);
  EXPECT_EQ(editionTexts(Trunvel).label8, QString(""));
  EXPECT_EQ(editionTexts(Trunvel).rdhlp, QString("Help for Trunvel 2004..."));
}

// The job depends on the label texts as well as the index. For option 1, a "Decode/open" text
// leads to a job chosen by the file's ending, in upper or lower case, and other texts lead to the
// chooser. Option 2 opens the create panel or scans, depending on its own text. Option 3 works
// only while its text is not empty. Indexes 0 and 7 do nothing.
TEST(MainOptions, Decisions) {
  // The same wording that the Kestrun edition gives apt1 and apt2 in the test above; changing it
  // in one place calls for the other.
  const QString noFile = "Select/Open/View a file", create = "Create compressed or encoded file";
  struct Case {
    int index;
    QString apt1, apt2, apt3;
    int edition;
    OptionJob job;
  } cases[] = {
      {1, noFile, create, "", Kestrun, OptionJob::OpenChooser},
      {1, "Select/Open a ZIP or HTX file", create, "", Larkfen, OptionJob::OpenChooser},
      {1, "Decode/open backup.ZIP", "Virus Scan backup.ZIP", "View contents of the file", Kestrun,
       OptionJob::OpenArchive},
      {1, "Decode/open book.HTX", "Virus Scan book.HTX", "View contents of the file", Kestrun, OptionJob::OpenArchive},
      {1, "Decode/open report.PIC", "Virus Scan report.PIC", "", Kestrun, OptionJob::OpenPics},
      {1, "Decode/open set.pics", "Virus Scan set.pics", "", Kestrun, OptionJob::OpenPics},
      {1, "Decode/open mail.mim", "Virus Scan mail.mim", "", Kestrun, OptionJob::Decode},
      {2, noFile, create, "", Kestrun, OptionJob::CreatePanel},
      {2, "Decode/open mail.mim", "Virus Scan mail.mim", "", Kestrun, OptionJob::VirusScan},
      {3, "Decode/open a.zip", "Virus Scan a.zip", "View contents of the file", Kestrun, OptionJob::ZipInfo},
      {3, noFile, create, "View", Kestrun, OptionJob::ZipInfo},
      {3, noFile, create, "", Kestrun, OptionJob::Nothing},
      {4, noFile, create, "", Kestrun, OptionJob::AboutBox},
      {5, noFile, create, "", Kestrun, OptionJob::UnloadMainWindow},
      {6, noFile, create, "", Kestrun, OptionJob::OtherProducts},
      {0, noFile, create, "", Kestrun, OptionJob::Nothing},
      {7, noFile, create, "", Kestrun, OptionJob::Nothing},
  };
  for (const Case &c : cases)
    EXPECT_EQ(decideOption(c.index, c.apt1, c.apt2, c.apt3, c.edition).job, c.job)
        << c.index << " " << c.apt1.toStdString();

  EXPECT_EQ(chooserModeForEdition(Larkfen), ChooserModeOpenArchive);
  EXPECT_EQ(chooserModeForEdition(Kestrun), ChooserModeOpenAny);
  EXPECT_EQ(chooserModeForEdition(Pellory), ChooserModeDecode);
  EXPECT_EQ(chooserModeForEdition(Trunvel), ChooserModeDecode);
  // A number that is no edition falls back to the mode that Larkfen has.
  EXPECT_EQ(chooserModeForEdition(9), ChooserModeOpenArchive);
  // Same option and texts, different edition: the folder for new archives is asked for with
  // Pellory but not with Kestrun.
  EXPECT_TRUE(decideOption(1, noFile, create, "", Pellory).createNewArchivesDir);
  EXPECT_FALSE(decideOption(1, noFile, create, "", Kestrun).createNewArchivesDir);
}

// The counts are compared before the names, so only a list that has grown can report anything.
// Going from two names to four yields the two that were not there before, in the order of the
// later list.
TEST(MainOptions, NewNamesSinceTheSnapshot) {
  EXPECT_EQ(newNames({"a", "b"}, {"a", "b"}), QStringList());
  EXPECT_EQ(newNames({"a", "b"}, {"a", "c"}), QStringList()); // same count: nothing new
  EXPECT_EQ(newNames({"a", "b"}, {"a"}), QStringList());
  EXPECT_EQ(newNames({"b", "mail.mim"}, {"a.jpg", "b", "c.txt", "mail.mim"}), QStringList({"a.jpg", "c.txt"}));
  // Names are compared by case, as "A.txt" and "a.txt" can be two files in one folder.
  EXPECT_EQ(newNames({"A.txt"}, {"A.txt", "a.txt"}), QStringList({"a.txt"}));
}
