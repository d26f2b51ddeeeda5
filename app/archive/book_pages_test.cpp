#include "archive/book_page.h"
#include "archive/book_pages.h"
#include "archive/create_wizard.h"
#include "archive/htxwiz.h"
#include "archive/zip_library.h"
#include "platform/folder_lists.h"
#include "platform/runtime.h"
#include "platform/units.h"
#include "testsupport/file_bytes.h"
#include "testsupport/scripted.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace archive;
using testing_support::readFileBytes;
using testing_support::ScriptedDialogs;
using testing_support::writeFileBytes;

namespace {

// Runs unzip with the arguments in folder; its standard output, or nothing when it failed.
std::optional<QByteArray> unzip(const QStringList &args) {
  QProcess p;
  p.start("unzip", args);
  // A timeout, a crash and an exit code other than 0 all count as failure, so a refused password
  // gives no value instead of partial output.
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
  return p.readAllStandardOutput();
}

// The entry names of a book, in archive order.
QStringList entryNames(const QString &book) {
  // -Z1 prints bare entry names, one to a line. The text given on failure matches no expected
  // list, so the comparison fails and shows why.
  const auto out = unzip({"-Z1", book});
  return out ? QString::fromUtf8(*out).split('\n', Qt::SkipEmptyParts) : QStringList{"<unzip failed>"};
}

QByteArray entryBytes(const QString &book, const QString &entry, const QString &password) {
  // -p writes an entry's bytes to standard output and nothing else, so they can be compared
  // directly.
  QStringList args = {"-p"};
  if (!password.isEmpty()) args << "-P" << password;
  return unzip(args << book << entry).value_or("<unzip failed>");
}

QStringList folderFiles(const QString &folder) {
  // Hidden entries and folders are included because the staging folder is a folder whose name
  // begins with a dot.
  return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray screenGeometry() {
  const QSize s = QGuiApplication::primaryScreen()->size();
  return readerGeometryText(platform::pixelsToTwips(s.width()), platform::pixelsToTwips(s.height()) - 600, 0, 0);
}

class BookBuild : public ::testing::Test {
protected:
  void SetUp() override {
    // Skipping here keeps the test body from running, so the tests need not look for unzip
    // themselves.
    if (QStandardPaths::findExecutable("unzip").isEmpty()) GTEST_SKIP() << "unzip is not installed";
    closeZipLibrary();
    pictures = home.path() + "/pictures";
    // Ends in a separator because the build joins folder and file name without adding one.
    out = home.path() + "/out/";
    QDir().mkpath(pictures);
    QDir().mkpath(out);
    QDir().mkpath(home.programDir());
    platform::rt().ProgramDir = home.programDir();
    makePictures();
    // Caption files count from 1 while pictures count from 0: temp1.txt belongs to a.jpg and
    // temp3.txt to c.gif.
    ASSERT_TRUE(writeFileBytes(home.programDir() + "/temp1.txt", "First caption\r\n"));
    ASSERT_TRUE(writeFileBytes(home.programDir() + "/temp3.txt", "abc\r\ndef\r\n"));
    // temp2.txt is missing: an empty caption
  }
  void makePictures() {
    for (const char *name : {"a.jpg", "b.png", "c.gif"})
      ASSERT_TRUE(writeFileBytes(pictures + "/" + name, (QByteArray("picture ") + name).toStdString()));
  }
  void TearDown() override {
    closeZipLibrary();
    platform::rt().ArchivePassword.clear();
  }

  // Three pictures, the third shown first; what the wizard hands over once its checks made the book.
  HtxBookRequest request() {
    HtxBookRequest r;
    r.outputFolder = out;
    r.bookName = "album.htx";
    for (const char *name : {"a.jpg", "b.png", "c.gif"}) {
      r.paths << pictures + "/" + name;
      r.names << name;
    }
    // Page 1 shows c.gif, page 2 a.jpg and page 3 b.png, while the titles below stay in picture
    // order.
    r.order = {"2", "0", "1"};
    r.titles = {"1First", "0Second", "0"};
    r.captionFolder = home.programDir();
    r.fontPoints = 14;
    r.bold = true;
    r.coloursChanged = true;
    r.textColour = QColor(0, 128, 255);
    // Puts an empty book in place, as the wizard's checks do; writing it again also clears one
    // left by an earlier case.
    EXPECT_TRUE(writeFileBytes(out + "album.htx", ""));
    return r;
  }
  // The same settings as in request(), in the form bookPage takes: QColor(0, 128, 255) becomes
  // 0xFF8000, with blue in the high byte. The background stays white in both.
  BookLetters letters() const {
    BookLetters l;
    l.fontPoints = 14;
    l.bold = true;
    l.coloursChanged = true;
    l.textColour = 0xFF8000;
    return l;
  }
  QString book() const { return out + "album.htx"; }

  testing_support::TempHome home;
  QString pictures, out;
};

} // namespace

TEST_F(BookBuild, TheBookHoldsPagesInOrderPicturesAndGeometry) {
  const struct {
    const char *password;
    bool onlyTheBook;
  } cases[] = {{"", true}, {"pw", true}, {"secret word", false}};
  const QStringList entries = {"a.jpg", "b.png", "c.gif", "0001.htm", "0002.htm", "0003.htm", "index.r29"};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.password);
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    HtxBookRequest r = request();
    r.password = c.password;
    r.onlyTheBook = c.onlyTheBook;
    {
      ScriptedDialogs d;
      d.expect("Done.");
      EXPECT_TRUE(makeHtxBook(r));
      EXPECT_TRUE(d.allAnswered());
    }
    closeZipLibrary();
    EXPECT_EQ(entryNames(book()), entries);
    EXPECT_EQ(entryBytes(book(), "0001.htm", c.password),
              bookPage("", "c.gif", '0', "abcdef", letters()).toUtf8()); // picture 3, an empty title
    EXPECT_EQ(entryBytes(book(), "0002.htm", c.password),
              bookPage("First", "a.jpg", '1', "First caption", letters()).toUtf8());
    EXPECT_EQ(entryBytes(book(), "0003.htm", c.password), bookPage("Second", "b.png", '0', "", letters()).toUtf8());
    EXPECT_EQ(entryBytes(book(), "c.gif", c.password), "picture c.gif");
    EXPECT_EQ(entryBytes(book(), "index.r29", c.password), screenGeometry());
    if (*c.password) {
      EXPECT_EQ(unzip({"-p", "-P", "wrong", book(), "a.jpg"}), std::nullopt) << "encrypted";
    }
    if (c.onlyTheBook) {
      EXPECT_EQ(folderFiles(out), QStringList{"album.htx"});
    } else {
      EXPECT_EQ(folderFiles(out),
                (QStringList{"0001.htm", "0002.htm", "0003.htm", "a.jpg", "album.htx", "b.png", "c.gif", "index.r29"}));
      EXPECT_EQ(readFileBytes(out + "0002.htm"), entryBytes(book(), "0002.htm", c.password));
      EXPECT_EQ(readFileBytes(out + "b.png"), "picture b.png");
    }
    const auto &rt = platform::rt();
    EXPECT_EQ(rt.CurrentFileName, "album.htx");
    EXPECT_EQ(rt.CurrentFileDir, QDir(out).absolutePath());
    EXPECT_EQ(rt.WorkDir, rt.CurrentFileDir);
    EXPECT_EQ(rt.ArchivePassword, c.password);
  }
}

// Files of the same names already in the output folder are the user's: never replaced or deleted.
TEST_F(BookBuild, TheUsersFilesBesideTheBookAreLeftAlone) {
  for (const bool onlyTheBook : {true, false}) {
    SCOPED_TRACE(onlyTheBook);
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    const std::pair<const char *, const char *> mine[] = {
        {"0001.htm", "my page"}, {"index.r29", "my geometry"}, {"a.jpg", "my own a"}, {"notes.txt", "notes"}};
    for (const auto &[name, bytes] : mine) ASSERT_TRUE(writeFileBytes(out + name, bytes));
    // A chosen picture that lies in the output folder itself.
    ASSERT_TRUE(writeFileBytes(out + "d.bmp", "picture d.bmp"));
    HtxBookRequest r = request();
    r.paths << out + "d.bmp";
    r.names << "d.bmp";
    r.order << "3";
    r.titles << "1Fourth";
    r.onlyTheBook = onlyTheBook;
    {
      ScriptedDialogs d;
      if (!onlyTheBook) d.expect("These files were already in " + out + " and were left as they were");
      d.expect("Done.");
      EXPECT_TRUE(makeHtxBook(r));
      EXPECT_TRUE(d.allAnswered());
      if (!onlyTheBook) {
        EXPECT_TRUE(d.shown().first().contains("a.jpg, 0001.htm, index.r29")) << d.shown().first().toStdString();
      }
    }
    closeZipLibrary();
    for (const auto &[name, bytes] : mine) EXPECT_EQ(readFileBytes(out + name), bytes) << name;
    EXPECT_EQ(readFileBytes(out + "d.bmp"), "picture d.bmp");
    EXPECT_EQ(entryBytes(book(), "a.jpg", ""), "picture a.jpg");
    EXPECT_EQ(entryBytes(book(), "d.bmp", ""), "picture d.bmp");
    EXPECT_TRUE(entryBytes(book(), "0001.htm", "").startsWith("<html>"));
    const QStringList left = folderFiles(out);
    EXPECT_EQ(left.filter(".kestrun").size(), 0) << left.join(" ").toStdString(); // the staging folder is gone
    EXPECT_EQ(left.contains("0002.htm"), !onlyTheBook);
    EXPECT_EQ(left.contains("b.png"), !onlyTheBook);
  }
}

TEST_F(BookBuild, AFailedBuildIsSaidAndLeavesNoBook) {
  const struct {
    const char *what;
    const char *message;
    std::function<void(HtxBookRequest &)> spoil;
  } cases[] = {
      {"a picture gone", "cannot be read, so the book album.htx was not made",
       [&](HtxBookRequest &r) { QFile::remove(r.paths[1]); }},
      // The ZIP layer refuses the entry name after packing the others: the part-made book goes.
      {"an entry name the ZIP layer refuses", "could not be written",
       [&](HtxBookRequest &r) {
         r.paths[2] = pictures + "/\\c.gif";
         ASSERT_TRUE(writeFileBytes(r.paths[2], "x"));
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    makePictures();
    HtxBookRequest r = request();
    c.spoil(r);
    ScriptedDialogs d;
    d.expect(c.message);
    EXPECT_FALSE(makeHtxBook(r));
    EXPECT_TRUE(d.allAnswered());
    closeZipLibrary();
    const QStringList left = folderFiles(out);
    EXPECT_TRUE(left.isEmpty() || left == QStringList{"album.htx"}) << left.join(" ").toStdString();
    EXPECT_EQ(QFileInfo(book()).size(), 0);
    QFile::remove(book());
  }
}

// The wizard's finish builds the book and closes.
TEST_F(BookBuild, TheWizardFinishMakesTheBook) {
  QDir(pictures).removeRecursively();
  QDir().mkpath(pictures);
  for (const char *name : {"a.jpg", "b.bmp"}) {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    ASSERT_TRUE(img.save(pictures + "/" + name, "PNG"));
  }
  platform::rt().NewArchivesDir = out + "New Archives";
  ShowPictureBookWizard();
  HtxWiz *w = HtxWiz::instance();
  w->Dir1->setPath(pictures);
  w->Command1_Click();
  w->Command3_Click(); // every picture of the folder
  ASSERT_EQ(w->List2->count(), 2);
  w->Command4_Click(); // letters
  w->Command4_Click(); // titles
  w->Text2->setText("Sea");
  w->Text3->setPlainText("Waves\nand sand");
  w->Command15_Click();
  w->Text2->setText("Sky");
  w->Option1[1]->setChecked(true);
  w->Command4_Click(); // order
  w->Command20_Click();
  w->List3->item(1)->setSelected(true);
  w->List4_DragDrop();
  w->List3->clearSelection();
  w->List3->item(0)->setSelected(true);
  w->List4_DragDrop();
  w->Command4_Click(); // finish
  w->Text5->setText("trip");
  w->Text4->setText("pw");
  w->Option2[1]->setChecked(true);
  {
    ScriptedDialogs d;
    d.expect("Done.");
    w->Command4_Click();
    EXPECT_TRUE(d.allAnswered());
  }
  EXPECT_FALSE(HtxWiz::loaded() && HtxWiz::instance()->isVisible());
  closeZipLibrary();
  const QString made = out + "New Archives/trip.htx";
  EXPECT_EQ(entryNames(made), (QStringList{"a.jpg", "b.bmp", "0001.htm", "0002.htm", "index.r29"}));
  const QByteArray first = entryBytes(made, "0001.htm", "pw");
  EXPECT_TRUE(first.contains("\r\nSky\r\n")) << first.constData();
  EXPECT_TRUE(first.contains("\"b.bmp\"")) << first.constData();
  EXPECT_TRUE(entryBytes(made, "0002.htm", "pw").contains("Wavesand sand"));
  EXPECT_EQ(readFileBytes(out + "New Archives/0002.htm"), entryBytes(made, "0002.htm", "pw"));
  HtxWiz::unload();
}
