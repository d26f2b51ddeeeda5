// The file-type association editor and its freedesktop backend, against temporary XDG folders.
#include "platform/file_association.h"
#include "platform/runtime.h"
#include "shell/regd.h"
#include "shell/swit.h"
#include "testsupport/main_window.h"
#include "testsupport/overlaps.h"
#include "testsupport/readable_text.h"
#include "testsupport/scripted.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A file that is missing or cannot be opened reads as empty, so a test that looks for text in it
// fails on its expectation instead of stopping here.
QByteArray slurp(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// xdg-mime as the desktop would ask it, in the test's folders.
QString xdgMime(const QStringList &args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // xdg-mime uses these variables to detect a desktop and hand the query to that desktop's own
  // tools. Without them it takes its generic route, and the answer does not depend on the session
  // the tests run in.
  for (const char *v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
    env.remove(v);
  p.setProcessEnvironment(env);
  p.start("xdg-mime", args);
  // Waits up to a minute. If the program does not start or finish, the output is most likely empty
  // and the caller's comparison fails.
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The desktop's answer for the default program of a type (scripts/deps.sh installs xdg-mime); a
// machine without xdg-mime marks the test skipped, the other checks still run.
void expectDesktopDefault(const QString &mimeType, const QString &entry) {
  // GTEST_SKIP returns from this helper and not from the test that called it, so the statements
  // after the call still run.
  if (QStandardPaths::findExecutable("xdg-mime").isEmpty()) GTEST_SKIP() << "xdg-mime is not installed";
  EXPECT_EQ(xdgMime({"query", "default", mimeType}), entry) << mimeType.toStdString();
}

// Both are read from the environment at each call instead of being stored, because the folders
// differ from test to test.
QString dataHome() { return qEnvironmentVariable("XDG_DATA_HOME"); }
QString configHome() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }

} // namespace

TEST(FileAssociation, ExtensionsNamesAndExecLines) {
  // One leading dot may be present or absent, and inner and trailing dots are accepted, but
  // something must remain besides dots: ".." is refused while "a.b." passes. Separators, blanks,
  // control characters and non-ASCII letters are refused wherever they stand. In "tar.\x01gz" the
  // hex escape ends before "g", which is not a hex digit, so the string holds the byte 1 followed
  // by "gz".
  const std::pair<const char *, bool> exts[] = {
      {"zip", true},         {".Txt", true},    {"..txt", true},    {"c++", true},       {"tar_gz-1", true},
      {"txt\\shell", false}, {"a/b", false},    {"", false},        {"..", false},       {"t xt", false},
      {"zip;rm", false},     {"ä", false},      {"tar.gz", true},   {".tar.gz", true},   {"a.b.", true},
      {"x.y.z", true},       {"tar/gz", false}, {"tar.g z", false}, {"tar.\tgz", false}, {"tar.\x01gz", false},
      {"tar.gz\n", false},   {"./x", false}};
  for (const auto &[e, ok] : exts) EXPECT_EQ(platform::isValidExtension(e), ok) << e;
  EXPECT_EQ(platform::extensionFromFileName("archive.tar.gz"), "gz");
  // A dot at the very end does not separate an extension but stays part of it: "a.b." gives "b.",
  // and "x." has no earlier dot, so it gives nothing.
  EXPECT_EQ(platform::extensionFromFileName("a.b."), "b.");
  EXPECT_EQ(platform::extensionFromFileName("README"), std::nullopt);
  EXPECT_EQ(platform::extensionFromFileName("x."), std::nullopt);
  // A plain path is left unquoted and a blank brings on the quotes. Inside them "$" and the quote
  // character take a backslash, and "%" is doubled because a single one starts a field code such
  // as the closing %f.
  EXPECT_EQ(platform::desktopExecLine("/usr/bin/kestrun"), "/usr/bin/kestrun %f");
  EXPECT_EQ(platform::desktopExecLine("/opt/my apps/kestrun"), "\"/opt/my apps/kestrun\" %f");
  EXPECT_EQ(platform::desktopExecLine("/opt/$x \"y\"/100%"), "\"/opt/\\$x \\\"y\\\"/100%%\" %f");
}

// Covers a first write into empty folders, then writes into a list that other programs already
// use. The type is passed as "ZIP" first and "zip" later, and both must lead to application/zip.
TEST(FileAssociation, ZipBecomesOursForTheDesktop) {
  TempHome home;
  const QString self = QCoreApplication::applicationFilePath();
  const platform::AssociationResult r = platform::writeAssociation(self, "ZIP", home.path() + "/zip icon.png");
  ASSERT_TRUE(r.ok) << r.failedStep.toStdString();
  const QString entry = dataHome() + "/applications/kestrun.desktop";
  // The order matters as well: the desktop entry is written before the defaults list that refers
  // to it.
  EXPECT_EQ(r.written, (QStringList{entry, configHome() + "/mimeapps.list"}));
  const QByteArray desktop = slurp(entry);
  EXPECT_TRUE(desktop.contains("Exec=" + platform::desktopExecLine(self).toUtf8() + "\n")) << desktop.data();
  EXPECT_TRUE(desktop.contains("MimeType=application/zip;\n"));
  EXPECT_TRUE(desktop.contains("Icon=" + home.path().toUtf8() + "/zip icon.png\n"));
  EXPECT_TRUE(
      slurp(configHome() + "/mimeapps.list").contains("[Default Applications]\napplication/zip=kestrun.desktop;"));
  expectDesktopDefault("application/zip", "kestrun.desktop");

  // Other groups and keys of the list stay; a second type joins the entry's types.
  QFile list(configHome() + "/mimeapps.list");
  // WriteOnly truncates, so the list now holds nothing but the foreign lines below and the zip
  // default is gone. It therefore has to be written again before the check.
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\nimage/png=eog.desktop;\n");
  list.close();
  ASSERT_TRUE(platform::writeAssociation(self, "zip", QString()).ok);
  ASSERT_TRUE(platform::writeAssociation(self, "htx", QString()).ok);
  const QByteArray ini = slurp(configHome() + "/mimeapps.list");
  for (const char *line : {"text/plain=gedit.desktop;", "image/png=eog.desktop;", "application/zip=kestrun.desktop;",
                           "application/x-kestrun-htx=kestrun.desktop;"})
    EXPECT_TRUE(ini.contains(line)) << line << "\n" << ini.data();
  // zip has been associated twice by now and htx once. The entry lists zip a single time, with htx
  // appended.
  EXPECT_TRUE(slurp(entry).contains("MimeType=application/zip;application/x-kestrun-htx;"));
  // The desktop's type database knows the new type's glob.
  EXPECT_TRUE(slurp(dataHome() + "/mime/globs2").contains("application/x-kestrun-htx:*.htx"));
  expectDesktopDefault("application/x-kestrun-htx", "kestrun.desktop");
}

// The file name has a blank and two quotes, which tests the entry's name and its Exec line
// together.
TEST(FileAssociation, AnotherProgramGetsAnEntryOfItsOwn) {
  TempHome home;
  const QString editor = home.write("my tools/edit \"it\"", "#!/bin/sh\n");
  ASSERT_TRUE(platform::writeAssociation(editor, "txt", QString()).ok);
  // The blank and both quote characters each become an underscore: edit, blank, quote, it, quote
  // turns into edit__it_.
  const QString entry = dataHome() + "/applications/kestrun-open-edit__it_.desktop";
  const QByteArray desktop = slurp(entry);
  // The file-level escape doubles the backslashes of the quoted path.
  EXPECT_TRUE(desktop.contains("Exec=\"" + home.path().toUtf8() + "/my tools/edit \\\\\"it\\\\\"\" %f\n"))
      << desktop.data();
  EXPECT_TRUE(desktop.contains("MimeType=text/plain;"));
  EXPECT_TRUE(slurp(configHome() + "/mimeapps.list").contains("text/plain=kestrun-open-edit__it_.desktop;"));
}

TEST(FileAssociation, TypesWithInnerDots) {
  TempHome home;
  const QString self = QCoreApplication::applicationFilePath();
  // A type the system knows by its long extension, and one of the user's own.
  ASSERT_TRUE(platform::writeAssociation(self, "tar.gz", QString()).ok);
  // The type name is asked for instead of spelled out, since it comes from the type database of
  // the machine that runs the test.
  EXPECT_TRUE(slurp(configHome() + "/mimeapps.list")
                  .contains(platform::mimeTypeForExtension("tar.gz").toUtf8() + "=kestrun.desktop;"));
  // The leading dot is dropped and the rest lowered to "kestrun.zzq". That form then appears in
  // the package file's name, in the glob and, after "application/x-kestrun-", in the type.
  ASSERT_TRUE(platform::writeAssociation(self, ".Kestrun.Zzq", QString()).ok);
  const QByteArray xml = slurp(dataHome() + "/mime/packages/kestrun-kestrun.zzq.xml");
  EXPECT_TRUE(xml.contains("<glob pattern=\"*.kestrun.zzq\"/>")) << xml.data();
  EXPECT_TRUE(slurp(configHome() + "/mimeapps.list").contains("application/x-kestrun-kestrun.zzq=kestrun.desktop;"));
}

// Tells two kinds of failure apart: a refused type leaves nothing behind, while a failed second
// step leaves the first one's file in place and names it in r.written.
TEST(FileAssociation, RefusedTypesWriteNothingAndAFailureHalfWayIsSaid) {
  TempHome home;
  const QString self = QCoreApplication::applicationFilePath();
  for (const char *bad : {"txt\\shell", "../x", "a b"}) {
    const platform::AssociationResult r = platform::writeAssociation(self, bad, QString());
    EXPECT_FALSE(r.ok) << bad;
    EXPECT_TRUE(r.written.isEmpty()) << bad;
  }
  // Not even the folder for entries may have been created by the refused calls.
  EXPECT_FALSE(QFileInfo::exists(dataHome() + "/applications"));
  // The list's folder is a file: the entry is written, the default is not, and both are said.
  QDir(configHome()).removeRecursively();
  // Opening the file creates it, and closing it leaves an empty file where the folder belongs. The
  // data folder is separate, so the desktop entry can still be written.
  QFile blocker(configHome());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const platform::AssociationResult r = platform::writeAssociation(self, "zip", QString());
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.failedStep.contains("mimeapps.list")) << r.failedStep.toStdString();
  EXPECT_EQ(r.written, QStringList{dataHome() + "/applications/kestrun.desktop"});
}

// The base-folder rule: a relative XDG_DATA_HOME or XDG_CONFIG_HOME is ignored for the default
// under HOME; without a home nothing is written at all, neither in the current folder nor in "/".
TEST(FileAssociation, RelativeBaseFoldersAreIgnoredAndWithoutAHomeNothingIsWritten) {
  TempHome home;
  ScriptedDialogs d;
  const QString self = QCoreApplication::applicationFilePath();
  // work is the current folder during the test and starts out empty, so a relative path taken
  // literally would leave something in it. user is the home under which the defaults must land.
  const QString work = home.path() + "/current", user = home.path() + "/home";
  ASSERT_TRUE(QDir().mkpath(work));
  // The current folder belongs to the whole process, so it is remembered here and put back in the
  // last line for the tests that follow.
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work));
  // Taken literally these would create work/rel/data and work/rel; the check that work is still
  // empty catches both.
  qputenv("XDG_DATA_HOME", "rel/data");
  qputenv("XDG_CONFIG_HOME", "rel");
  const platform::AssociationResult r = platform::writeAssociation(self, "zip", QString());
  EXPECT_TRUE(r.ok) << r.failedStep.toStdString();
  EXPECT_EQ(r.written,
            (QStringList{user + "/.local/share/applications/kestrun.desktop", user + "/.config/mimeapps.list"}));
  EXPECT_TRUE(QDir(work).isEmpty());

  // A machine may already have such files at its root. This is recorded before the calls, and the
  // root checks at the end are skipped if so, because they could not tell old files from new ones.
  const bool rootHeld = QFileInfo::exists("/.config/mimeapps.list") || QFileInfo::exists("/.local/share/applications");
  // The three cases are HOME unset, empty and relative. The cast is needed because a bare nullptr
  // beside string literals would leave the list's element type undeducible.
  for (const char *value : {static_cast<const char *>(nullptr), "", "relative/home"}) {
    if (value) qputenv("HOME", value);
    else qunsetenv("HOME");
    // The message is scripted before the call, since Associate shows it while it runs. This goes
    // through Associate and not the platform function so that the wording the user sees is tested
    // too.
    d.expect("any file: no home folder is set (HOME)");
    EXPECT_FALSE(shell::Associate(self, "zip")) << (value ? value : "unset");
    EXPECT_TRUE(QDir(work).isEmpty());
  }
  EXPECT_TRUE(d.allAnswered());
  EXPECT_EQ(d.messages()[0].title, "Nea");
  EXPECT_TRUE(d.messages()[0].text.startsWith("This did not succeed. Check your values and try again"));
  if (!rootHeld) {
    EXPECT_FALSE(QFileInfo::exists("/.config/mimeapps.list"));
    EXPECT_FALSE(QFileInfo::exists("/.local/share/applications"));
  }
  QDir::setCurrent(before);
}

namespace {

// Runs the editor beside a real main window. Members are constructed in order, and the optional
// stays empty until SetUp, so the temporary home and the scripted dialogs are both in place before
// the main window starts.
class Editor : public ::testing::Test {
protected:
  TempHome home;
  std::optional<MainWindow> w;
  ScriptedDialogs d;
  void SetUp() override { w.emplace(QString()); }
  void TearDown() override {
    shell::regd::unload();
    // No event loop runs between tests, so deferred deletions are carried out by hand. The editor
    // is then gone before the main window, and the next test gets a new one with fresh boxes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.reset();
  }
};

} // namespace

TEST_F(Editor, ZipPresetThenSetIntoRegistry) {
  (*w)->mkzipdef_Click();
  shell::regd *e = shell::regd::instance();
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->windowTitle(), "Simple Registry Defaults Editor");
  EXPECT_EQ(e->Text1->text(), QCoreApplication::applicationFilePath());
  EXPECT_EQ(e->Text3->text(), "ZIP");
  EXPECT_TRUE(textsFit(e));
  EXPECT_TRUE(noOverlaps(e));
  // Both answers are queued before the click because Command4_Click does not return until its
  // dialogs are done. The question says .ZIP since the typed case is kept in the box.
  d.expect("Are you sure you wish to open .ZIP files with " + e->Text1->text() + " when you double click on them?",
           platform::Answer::Yes);
  d.expect("This has succeeded");
  e->Command4_Click();
  EXPECT_TRUE(d.allAnswered());
  EXPECT_EQ(d.messages()[0].title, "Ok?");
  EXPECT_EQ(d.messages()[0].defaultAnswer, platform::Answer::Yes);
  EXPECT_EQ(d.messages()[1].title, "Yea");
  const QByteArray desktop = slurp(dataHome() + "/applications/kestrun.desktop");
  // The preset left the icon box blank here, so this path shows that Associate fell back to the
  // program's own picture. The next line shows that the picture was really saved.
  EXPECT_TRUE(desktop.contains("Icon=" + home.programDir().toUtf8() + "/kestrun.png")) << desktop.data();
  EXPECT_TRUE(QFileInfo(home.programDir() + "/kestrun.png").size() > 0);
  expectDesktopDefault("application/zip", "kestrun.desktop");
}

TEST_F(Editor, MessagesOfTheBoxesAndThePicker) {
  // The explanation appears inside reged_Click, before the editor does, so its answer has to be
  // queued first.
  d.expect("This program comes with a little editor");
  (*w)->reged_Click();
  shell::regd *e = shell::regd::instance();
  EXPECT_TRUE(e->Text1->text().isEmpty());
  d.expect("You must fill in the boxes above first.");
  e->Command4_Click();
  // The type through a file: the picker.
  const QString folder = home.path() + "/types";
  QDir().mkpath(folder);
  // Each temporary QFile creates an empty file and closes it again at the end of the statement;
  // the names alone matter to the picker.
  for (const char *f : {"archive.tar.gz", "README"}) QFile(folder + "/" + f).open(QIODevice::WriteOnly);
  e->Command1_Click(2);
  EXPECT_FALSE(e->Frame1->isHidden());
  EXPECT_EQ(e->Label2->text(), "Select a file type");
  e->show();
  EXPECT_TRUE(textsFit(e)) << "the picker";
  // Changing the folder runs Dir1_Change, which refills the list for the pattern set by index 2.
  // Nothing is selected afterwards, and the next click relies on that.
  ASSERT_TRUE(e->Dir1->setPath(folder));
  d.expect("You have not selected a file yet.");
  e->Command2_Click();
  e->File1->setCurrentItem(e->File1->findItems("README", Qt::MatchExactly).first());
  d.expect("This file does not have an extension");
  e->Command2_Click();
  // A file without an extension must leave the picker open, so the next file can be chosen without
  // another Browse.
  EXPECT_FALSE(e->Frame1->isHidden());
  e->File1->setCurrentItem(e->File1->findItems("archive.tar.gz", Qt::MatchExactly).first());
  e->Command2_Click();
  EXPECT_EQ(e->Text3->text(), "gz");
  EXPECT_TRUE(e->Frame1->isHidden());
  // A typed type that would reach another key is refused before anything is asked.
  e->Text1->setText("/usr/bin/true");
  // setText works on the read-only program box too, as read-only bars typing alone. Here the
  // leading dot is stripped before the check refuses the type, so the box ends up with "txt\shell"
  // although nothing was set.
  e->Text3->setText(".txt\\shell");
  d.expect("cannot be set");
  e->Command4_Click();
  EXPECT_EQ(e->Text3->text(), "txt\\shell");
  // No: nothing is written.
  e->Text3->setText("..txt");
  // One dot is removed from "..txt", leaving ".txt", and the question puts its own dot in front,
  // which makes "..txt" again.
  d.expect("Are you sure you wish to open ..txt files with /usr/bin/true", platform::Answer::No);
  e->Command4_Click();
  EXPECT_EQ(e->Text3->text(), ".txt");
  EXPECT_FALSE(QFileInfo::exists(configHome() + "/mimeapps.list"));
  EXPECT_TRUE(d.allAnswered());
}

// The same half-way failure as in the backend test, now through the editor's button, to check the
// message that the user gets.
TEST_F(Editor, AFailureHalfWayIsSaid) {
  (*w)->mkzipdef_Click();
  QDir(configHome()).removeRecursively();
  QFile blocker(configHome());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  d.expect("Are you sure", platform::Answer::Yes);
  d.expect("This did not succeed. Check your values and try again");
  shell::regd::instance()->Command4_Click();
  // An assertion rather than an expectation: if a dialog did not appear, the test stops before
  // taking the last message from a list that could be empty.
  ASSERT_TRUE(d.allAnswered());
  const platform::MessageRequest &m = d.messages().back();
  EXPECT_EQ(m.title, "Nea");
  EXPECT_TRUE(m.text.contains("Not written: the default programs list")) << m.text.toStdString();
  EXPECT_TRUE(m.text.contains("Written before it stopped: " + dataHome() + "/applications/kestrun.desktop"));
}
