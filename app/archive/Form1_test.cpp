#include "archive/Form1.h"
#include "archive/open_archive.h"
#include "archive/zip_layer.h"
#include "testsupport/overlaps.h"
#include "testsupport/readable_text.h"
#include "testsupport/zip_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <zip.h>

using namespace archive;
using archive::testing_zip::ZipFixture;
using platform::rt;
using testing_support::EndCatcher;
using testing_support::ScriptedDialogs;

namespace {

class InfoWindow : public ZipFixture {
protected:
  // unload() deletes a window that is still loaded. One closed earlier has already left the shared
  // pointer and waits in deleteLater, so its deletion is delivered here by hand. InfoOnlyMode goes
  // back to 0, or closing a window in a later test would end the program.
  void TearDown() override {
    Form1::unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rt().InfoOnlyMode = 0;
    ZipFixture::TearDown();
  }
  // Reads the shared list model, not the widget, so it works with no window loaded and does not
  // load one.
  QStringList rows() const {
    QStringList out;
    for (int i = 0; i < infoLists().List1.count(); ++i) out << infoLists().List1.row(i);
    return out;
  }
};

} // namespace

TEST_F(InfoWindow, ListsRowsSizesAndItemCount) {
  // A name with capitals and a space, an empty file and a very small one: the empty file puts zero
  // sizes through the ratio.
  const QStringList files = {put("Big Notes.TXT", sample(1, 4000)), put("empty.bin", {}), put("b.txt", sample(2, 10))};
  ASSERT_TRUE(AddMainListToZip(files));
  // With an empty path Form_Load leaves the size label blank, so the archive size checked below
  // can only come from the listing.
  ShowZipInfoWindow(QString());
  Form1 *w = Form1::instance();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "test.zip");
  const QStringList r = rows();
  ASSERT_EQ(r.size(), 3);
  std::int64_t total = 0;
  for (const QString &row : r) {
    // A row is five fields parted by tabs: date and time, size now, original size, ratio and name.
    const QStringList f = row.split('\t');
    ASSERT_EQ(f.size(), 5) << row.toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d").match(f[0]).hasMatch()) << row.toStdString();
    EXPECT_TRUE(f[3].endsWith('%'));
    total += f[2].toLongLong();
  }
  // Section 4 runs to the end of the row. The name is listed in lower case although the file has
  // capitals.
  EXPECT_EQ(r[0].section('\t', 4), "big notes.txt");
  // Fields 1 to 3 of the empty file: both sizes are 0 and the ratio is given as 0%, with no
  // division by the zero size.
  EXPECT_EQ(r[1].section('\t', 1, 3), "0\t0\t0%");
  EXPECT_EQ(w->Label5->text(), "3 items");
  // The label must agree with the sum of the plain figures in the rows, formatted by the same
  // groupedSize.
  EXPECT_EQ(w->Label1->text(), groupedSize(total));
  EXPECT_EQ(w->Label2->text(), groupedSize(QFileInfo(archive()).size()));
  EXPECT_EQ(w->Label3->text(), "Size Compressed:");
  EXPECT_EQ(w->Label4->text(), "Size Uncompressed:");
  EXPECT_EQ(w->Command1->text(), "Close");
  EXPECT_TRUE(testing_support::textsFit(w));
  EXPECT_TRUE(testing_support::noOverlaps(w));
}

TEST_F(InfoWindow, SizeOfTheCurrentFileUntilARowIsListed) {
  const QString other = put("other.dat", QByteArray(12345, 'o'));
  // An archive that cannot be opened: the window still shows, with the current file's size.
  QFile bad(archive());
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not an archive at all");
  bad.close();
  ShowZipInfoWindow(other);
  Form1 *w = Form1::instance();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "test.zip");
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_EQ(w->Label2->text(), groupedSize(12345));
  EXPECT_EQ(w->Label5->text(), "");
  // Once a row is listed, the archive's own size.
  QFile::remove(archive());
  ASSERT_TRUE(AddMainListToZip({put("a.txt", sample(3))}));
  // The window is still loaded, so Form_Load does not run again and the new size on Label2 comes
  // from the listing alone.
  ShowZipInfoWindow(other);
  EXPECT_EQ(w->Label2->text(), groupedSize(QFileInfo(archive()).size()));
  // The word after the count is fixed, so one entry also reads "items".
  EXPECT_EQ(w->Label5->text(), "1 items");
}

TEST_F(InfoWindow, ClosingEndsTheProgramOnlyInTheInfoOnlyMode) {
  ASSERT_TRUE(AddMainListToZip({put("a.txt", sample(3))}));
  EndCatcher end;
  ShowZipInfoWindow(QString());
  EXPECT_FALSE(end.endsProgram([] { Form1::instance()->Command1_Click(); }));
  EXPECT_FALSE(Form1::loaded());
  rt().InfoOnlyMode = 1;
  ShowZipInfoWindow(QString());
  EXPECT_TRUE(end.endsProgram([] { Form1::instance()->Command1_Click(); }));
  ShowZipInfoWindow(QString());
  EXPECT_TRUE(end.endsProgram([] { Form1::instance()->close(); }));
}

TEST_F(InfoWindow, AFreshWindowStartsEmpty) {
  ASSERT_TRUE(AddMainListToZip({put("a.txt", sample(3))}));
  ShowZipInfoWindow(QString());
  // Deleting the window does not empty the shared lists; it is the next Form_Load that clears
  // them.
  Form1::unload();
  // No archive of this name exists, so a row seen afterwards could only be left from the first
  // listing.
  rt().CurrentFileName = "missing.zip";
  ShowZipInfoWindow(QString());
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_EQ(Form1::instance()->Label5->text(), "");
  EXPECT_EQ(Form1::instance()->windowTitle(), "missing.zip");
}

namespace {

class OpenArchive : public InfoWindow {
protected:
  // Leaves CurrentFileName on the new archive and ArchivePassword empty, so that opening has to
  // ask. With lastOnlyEncrypted, two plain entries come first; they stay plain only if
  // ArchivePassword is empty on entry.
  void makeArchive(const QString &name, const QString &password, bool lastOnlyEncrypted = false) {
    rt().CurrentFileName = name;
    QFile::remove(base + "/" + name);
    if (lastOnlyEncrypted) {
      ASSERT_TRUE(AddMainListToZip({put("plain1.txt", sample(7)), put("plain2.txt", sample(8))}));
    }
    rt().ArchivePassword = password;
    ASSERT_TRUE(AddMainListToZip({put("secret one.txt", sample(9, 300))}));
    rt().ArchivePassword.clear();
    closeZipLibrary();
  }
};

// A wrong password that the first entry's check byte lets through (one in 256 does), so that
// only the entry's data can tell it is wrong.
QString passwordPassingTheCheckByte(const QString &path) {
  int err = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z) return {};
  QString found;
  // The library tests the check byte when it opens an entry, so opening is enough and no data is
  // read. About one guess in 256 passes, which makes 100000 tries ample. An empty result means
  // that the archive did not open or no guess passed.
  for (int i = 0; i < 100000 && found.isEmpty(); ++i) {
    const QByteArray guess = "guess " + QByteArray::number(i);
    if (zip_file_t *f = zip_fopen_index_encrypted(z, 0, 0, guess.constData())) {
      zip_fclose(f);
      found = QString::fromLatin1(guess);
    }
  }
  // Closes the archive without writing anything back.
  zip_discard(z);
  return found;
}

} // namespace

TEST_F(OpenArchive, AsksForThePasswordOfAnyArchiveNameAndTriesIt) {
  // Capitals, a book and a name without a dot, since just the last three characters decide:
  // "notezip" ends in "zip".
  for (const char *name : {"Report.Zip", "BOOK.HTX", "plain.zip", "notezip"}) {
    SCOPED_TRACE(name);
    makeArchive(name, "pass word");
    ScriptedDialogs d;
    d.expectInput(PasswordPrompt, QString("wrong"))
        .expect(WrongPasswordMessage)
        .expectInput(PasswordPrompt, QString("pass word"));
    OpenArchiveFile(QString());
    EXPECT_TRUE(d.allAnswered());
    ASSERT_EQ(d.inputs().size(), 2u);
    EXPECT_TRUE(d.inputs()[0].masked);
    EXPECT_EQ(d.inputs()[0].prompt, PasswordPrompt);
    EXPECT_TRUE(d.inputs()[0].defaultText.isEmpty());
    EXPECT_TRUE(rt().ArchiveIsEncrypted);
    EXPECT_EQ(rt().ArchivePassword, "pass word");
    // instance() would load a window if opening had left none, but loading does not show it, so
    // this fails only when one was shown.
    EXPECT_FALSE(Form1::instance()->isVisible());
  }
}

TEST_F(OpenArchive, CancelOrAnEmptyAnswerEndsTheProgram) {
  // Only the last entry is encrypted, so the prompt must come even though the first two could be
  // read without a password.
  makeArchive("a.zip", "pw", true);
  // No value stands for Cancel; the empty text and the one made of blanks must count as no
  // password too.
  for (std::optional<QString> answer :
       {std::optional<QString>(), std::optional<QString>(""), std::optional<QString>("   ")}) {
    ScriptedDialogs d;
    d.expectInput(PasswordPrompt, answer);
    EndCatcher end;
    EXPECT_TRUE(end.endsProgram([] { OpenArchiveFile(QString()); }));
    EXPECT_TRUE(rt().ArchivePassword.isEmpty());
  }
}

TEST_F(OpenArchive, NoPromptWithoutAnEncryptedEntryOrForOtherNames) {
  ASSERT_TRUE(AddMainListToZip({put("a.txt", sample(3))}));
  // Opening an archive without encrypted entries must clear a password kept from before.
  rt().ArchivePassword = "left over";
  ScriptedDialogs d;
  OpenArchiveFile(QString());
  EXPECT_FALSE(rt().ArchiveIsEncrypted);
  EXPECT_TRUE(rt().ArchivePassword.isEmpty());
  makeArchive("book.htx", "pw");
  // The file still holds an encrypted entry, but its name now ends in "txt", so it is not taken
  // for an archive and nothing is asked.
  QFile::rename(base + "/book.htx", base + "/book.txt");
  rt().CurrentFileName = "book.txt";
  OpenArchiveFile(QString());
  EXPECT_FALSE(rt().ArchiveIsEncrypted);
  EXPECT_TRUE(d.shown().isEmpty());
}

TEST_F(OpenArchive, StartModeFollowsTheCommandLine) {
  ASSERT_TRUE(AddMainListToZip({put("a.txt", sample(3))}));
  ScriptedDialogs d;
  const std::pair<const char *, int> cases[] = {{"", 1}, {"?", 1}, {"/tmp/x.zip", 0}};
  for (const auto &[arg, mode] : cases) {
    // Reset for each case, since the one before may have left it at 1.
    rt().StartMode = 0;
    rt().CommandLineArg = arg;
    OpenArchiveFile(QString());
    EXPECT_EQ(rt().StartMode, mode) << arg;
  }
}

TEST_F(OpenArchive, InfoZipPasswordArchiveOpensWithItsPassword) {
  REQUIRE_TOOL("zip");
  const QStringList files = {put("report for you.txt", sample(21, 2000)), put("b.bin", QByteArray(9000, '\x02'))};
  // -j stores the names without folders, which the comparison by bare file name at the end relies
  // on.
  ASSERT_EQ(run("zip", QStringList{"-q", "-j", "-P", "zip secret", archive()} + files, src), 0);
  const QString lucky = passwordPassingTheCheckByte(archive());
  ASSERT_FALSE(lucky.isEmpty());
  ScriptedDialogs d;
  d.expectInput(PasswordPrompt, QString("zip secrets")).expect(WrongPasswordMessage);
  // This guess opens the first entry, so it is refused only if the opener also reads the entry's
  // data.
  d.expectInput(PasswordPrompt, lucky).expect(WrongPasswordMessage);
  d.expectInput(PasswordPrompt, QString("zip secret"));
  OpenArchiveFile(QString());
  EXPECT_TRUE(d.allAnswered());
  EXPECT_EQ(Form1::instance()->Label5->text(), "2 items");
  // What the browser then does with the password: every entry comes out whole.
  EXPECT_TRUE(listAndExtract());
  for (const QString &f : files) EXPECT_EQ(slurp(work + "/" + QFileInfo(f).fileName()), slurp(f));
}
