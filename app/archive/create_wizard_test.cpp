/*
 * Tests the wizard's rules, the file list model, the archive name checks and the password checks.
 * The rule tests are mostly tables of inputs and expected results, run in one loop that prints the
 * failing input. Tests of name and geometry rules use a temporary folder with real files, folders
 * and links, because the code under test asks the file system. The password tests build archives
 * with external tools and then try right and wrong passwords on them.
 */
#include "archive/archive_names.h"
#include "archive/compress_list.h"
#include "archive/create_wizard.h"
#include "archive/password_check.h"
#include "testsupport/zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace archive;
using archive::testing_zip::ZipFixture;

namespace {

// ASSERT_TRUE needs a function returning void. On failure it leaves only touch, so the calling
// test goes on with the file missing.
void touch(const QString &path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write("x");
}

} // namespace

// The rule looks at letters, not at a dot: "notezip" counts as an archive, while "book.htx.bak"
// and the too short "a.zi" do not.
TEST(ArchiveNames, LastThreeCharactersInAnyCase) {
  const std::pair<const char *, bool> cases[] = {
      {"Report.Zip", true},    {"BOOK.HTX", true}, {"a.zip", true}, {"notezip", true},
      {"book.htx.bak", false}, {"a.zi", false},    {"", false},     {"zip.txt", false},
  };
  for (const auto &[name, archive] : cases) EXPECT_EQ(isArchiveName(name), archive) << name;
  EXPECT_TRUE(isBookName("Manual.HtX"));
  EXPECT_FALSE(isBookName("Manual.zip"));
}

TEST(CreateWizard, KindAndStepComeFromTheLabels) {
  EXPECT_EQ(wizardKind(ZipWizardTitle), WizardKind::Zip);
  EXPECT_EQ(wizardKind(HtxWizardTitle), WizardKind::Htx);
  // The title is compared with case, so even the ZIP title in lower case falls back to Htx.
  EXPECT_EQ(wizardKind("creating a new regular zip file"), WizardKind::Htx);
  const std::pair<QString, WizardStep> steps[] = {
      {StepOneText, WizardStep::One},
      {stepTwoText(WizardKind::Htx), WizardStep::Two},
      {stepThreeText(WizardKind::Zip), WizardStep::Three},
      {StepFourPendingText, WizardStep::Four},
      {StepFourReadyText, WizardStep::Four},
      {"Done.   ", WizardStep::Done},
      {"Done.", WizardStep::None},
      {StepFiveText, WizardStep::None},
      {"", WizardStep::None},
  };
  // The two "Done" rows pin the blanks: only the text padded to eight characters is the Done step.
  // The Step Five text is no step of its own and gives None.
  for (const auto &[text, step] : steps) EXPECT_EQ(wizardStep(text), step) << text.toStdString();
}

TEST(CreateWizard, FolderOfStepOne) {
  EXPECT_EQ(wizardFolder("/"), "/");
  // Only the trailing slash goes; blanks inside the path must survive.
  EXPECT_EQ(wizardFolder("/home/me/New ZIP or HTX files/"), "/home/me/New ZIP or HTX files");
  EXPECT_EQ(wizardFolder("/home/me"), "/home/me");
}

// Each row gives a kind, the typed text, and the outcome and final name expected in a folder where
// some names are already taken.
TEST(CreateWizard, NameRulesOfStepTwo) {
  QTemporaryDir dir;
  touch(dir.filePath("taken.zip"));
  touch(dir.filePath("book.htx"));
  QDir(dir.path()).mkdir("folder.zip");
  // The target is never created, so this link dangles; the "dangling.zip" row proves that such a
  // name still counts as taken.
  QFile::link(dir.filePath("nowhere"), dir.filePath("dangling.zip"));
  using O = NameCheck::Outcome;
  const struct {
    WizardKind kind;
    const char *typed;
    O outcome;
    const char *name;
  } cases[] = {
      {WizardKind::Zip, "report", O::Accepted, "report.zip"},
      {WizardKind::Zip, "Report.ZIP", O::Accepted, "Report.ZIP"},
      {WizardKind::Zip, "pages.htx", O::Accepted, "pages.htx.zip"},
      {WizardKind::Zip, "my files", O::Accepted, "my files.zip"},
      {WizardKind::Zip, "../../elsewhere", O::Accepted, "elsewhere.zip"},
      {WizardKind::Zip, "", O::Empty, ""},
      {WizardKind::Zip, "   ", O::Empty, ""},
      {WizardKind::Zip, "sub/..", O::Empty, ""},
      {WizardKind::Zip, "taken", O::Exists, "taken.zip"},
      {WizardKind::Zip, "folder", O::Exists, "folder.zip"},
      {WizardKind::Zip, "dangling.zip", O::Exists, "dangling.zip"},
      {WizardKind::Htx, "manual", O::Accepted, "manual.htx"},
      {WizardKind::Htx, "Manual.HTX", O::Accepted, "Manual.HTX"},
      {WizardKind::Htx, "manual.Zip", O::ZipNameForBook, "manual.Zip"},
      {WizardKind::Htx, "book", O::Exists, "book.htx"},
      {WizardKind::Htx, "", O::Empty, ""},
  };
  for (const auto &c : cases) {
    const NameCheck check = checkArchiveName(c.kind, c.typed, dir.path());
    EXPECT_EQ(check.outcome, c.outcome) << c.typed;
    // The name is compared for refusals too: it stays empty for Empty, but carries the final name
    // for Exists and ZipNameForBook.
    EXPECT_EQ(check.name, c.name) << c.typed;
    // A message must be there exactly when the name is refused.
    EXPECT_EQ(check.message.isEmpty(), c.outcome == O::Accepted) << c.typed;
  }
  EXPECT_EQ(checkArchiveName(WizardKind::Htx, "", dir.path()).message,
            "You must create a name for the HTX file you wish to make.");
  EXPECT_EQ(checkArchiveName(WizardKind::Zip, "taken", dir.path()).message,
            "A file called taken.zip already exists in this directory, type a different filename or click Cancel "
            "to start over again and choose a different directory.");
  EXPECT_TRUE(checkArchiveName(WizardKind::Htx, "a.zip", dir.path())
                  .message.startsWith("If this file ends in .zip it will not be recognized as an HTX file,"));
}

TEST(CreateWizard, SecondChoicesByIndexAndCaption) {
  const QStringList book = bookChoiceCaptions(), encode = encodeChoiceCaptions();
  const struct {
    int index;
    // A reference to one of the two lists above, which therefore have to outlive the table.
    const QStringList &set;
    SecondChoice choice;
  } cases[] = {
      {0, book, SecondChoice::HtxOfFiles}, {1, book, SecondChoice::PicsWizard}, {2, book, SecondChoice::BookWizard},
      {4, book, SecondChoice::Explain},    {0, encode, SecondChoice::Encode},   {1, encode, SecondChoice::Encode},
      {2, encode, SecondChoice::Encode},   {4, encode, SecondChoice::Encode},
  };
  // The third argument comes from the same set as the clicked caption, as it would on the panel,
  // since that caption decides which set is meant. Index 3 is left out because its caption is
  // empty.
  for (const auto &c : cases)
    EXPECT_EQ(decideSecondChoice(c.index, c.set[c.index], c.set[2]), c.choice) << c.set[c.index].toStdString();
  EXPECT_EQ(encode[4], "Create a yEncoded file");
}

TEST(CreateWizard, ReaderGeometryFileBesideTheFirstPage) {
  // The four different values pin the order width, height, top, left, and the negative top shows
  // that the sign is kept.
  EXPECT_EQ(readerGeometryText(9000, 6000, -15, 0), QByteArray("9000\r\n6000\r\n-15\r\n0\r\n"));
  EXPECT_EQ(bookGeometryPath("/home/me/pages/index.htm"), "/home/me/pages/index.r29");
  // A page directly under the root has its only slash at 0, the case that is handled apart.
  EXPECT_EQ(bookGeometryPath("/index.htm"), "/index.r29");
}

TEST(CreateWizard, GeometryFileIsReplacedOnlyWhenOursOrAgreed) {
  QTemporaryDir dir;
  const QString path = dir.filePath("index.r29");
  EXPECT_EQ(decideGeometryWrite(path, {}), GeometryWrite::Write);
  touch(path);
  EXPECT_EQ(decideGeometryWrite(path, {}), GeometryWrite::AskFirst);
  // The same path in the set turns AskFirst into Write. This works because the temporary folder's
  // path is absolute, as the lookup requires.
  EXPECT_EQ(decideGeometryWrite(path, {path}), GeometryWrite::Write);
  QFile::remove(path);
  QFile::link(dir.filePath("elsewhere"), path);
  // Being in the set does not help here: the path is now a link, and links are refused before the
  // set is looked at.
  EXPECT_EQ(decideGeometryWrite(path, {path}), GeometryWrite::Refuse);
  QFile::remove(path);
  QDir(dir.path()).mkdir("index.r29");
  // A folder of that name exists but is not a file, so it is refused without a question.
  EXPECT_EQ(decideGeometryWrite(path, {}), GeometryWrite::Refuse);
}

TEST(CompressList, OneModelForNamesAndPaths) {
  CompressList list;
  list.append("a b.txt", "/x/a b.txt");
  list.append("c.txt", "/y/c.txt");
  EXPECT_EQ(list.names(), (QStringList{"a b.txt", "c.txt"}));
  EXPECT_EQ(list.paths(), (QStringList{"/x/a b.txt", "/y/c.txt"}));
  // Reads the second row through the model interface, as a view would, to show that both columns
  // come from the row that names() and paths() list.
  EXPECT_EQ(list.data(list.index(1, CompressList::NameColumn), Qt::DisplayRole).toString(), "c.txt");
  EXPECT_EQ(list.data(list.index(1, CompressList::PathColumn), Qt::DisplayRole).toString(), "/y/c.txt");
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_TRUE(list.paths().isEmpty());
}

class PasswordCheck : public ZipFixture {};

// Builds one archive in two stages: first with a plain entry only, where no password can be
// judged, then with encrypted entries added. The thousand numbered guesses matter because a check
// byte lets about one wrong password in 256 through, so around four of them should get that far
// and must be rejected by the data.
TEST_F(PasswordCheck, FirstEncryptedEntryTellsRightFromWrong) {
  REQUIRE_TOOL("zip");
  const QStringList plain = {put("open.txt", sample(3))};
  const QStringList secret = {put("secret.txt", sample(4, 3000)), put("stored.bin", QByteArray(3, 'z'))};
  ASSERT_EQ(run("zip", QStringList{"-q", "-j", archive()} + plain, src), 0);
  EXPECT_EQ(tryArchivePassword(archive(), "any"), PasswordFit::CannotTell);
  // Adds to the archive made above, so the plain entry is still there and must not hide the
  // encrypted ones from the check.
  ASSERT_EQ(run("zip", QStringList{"-q", "-j", "-P", "right one", archive()} + secret, src), 0);
  EXPECT_EQ(tryArchivePassword(archive(), "right one"), PasswordFit::Right);
  // The near misses show that the whole password counts: one is a character short, another has one
  // blank too many.
  for (const char *wrong : {"wrong", "right on", "right one ", "x"})
    EXPECT_EQ(tryArchivePassword(archive(), wrong), PasswordFit::Wrong) << wrong;
  // One wrong password in 256 passes the entry's check byte: its data must still tell it.
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(tryArchivePassword(archive(), "guess " + QByteArray::number(i)), PasswordFit::Wrong) << i;
  // An archive that is not there gives CannotTell rather than Wrong, so a missing file is not
  // blamed on the password.
  EXPECT_EQ(tryArchivePassword(base + "/missing.zip", "x"), PasswordFit::CannotTell);
}

// Repeats the check on an archive encrypted with AES-256, with the right password and one that
// lacks its last letter.
TEST_F(PasswordCheck, AesArchivesAreCheckedToo) {
  REQUIRE_TOOL("7zz");
  const QStringList files = {put("a.txt", sample(5, 500))};
  ASSERT_EQ(run("7zz", QStringList{"a", "-tzip", "-bd", "-mem=AES256", "-paes pass", archive()} + files, src), 0);
  EXPECT_EQ(tryArchivePassword(archive(), "aes pass"), PasswordFit::Right);
  EXPECT_EQ(tryArchivePassword(archive(), "aes pas"), PasswordFit::Wrong);
}

TEST(RequestPassword, CarriesAtMostTheRecordWidthWithoutTrailingBlanks) {
  // Only trailing blanks are dropped here; the second case shows the cut, where 80 characters come
  // back as the first 66.
  EXPECT_EQ(requestPassword("pass  "), QByteArray("pass"));
  EXPECT_EQ(requestPassword(QString(80, 'p')), QByteArray(66, 'p'));
}
