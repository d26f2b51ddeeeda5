// Test fixture for the ZIP layer: a temporary folder with the current archive, a working folder
// and a folder of source files; peer programs run with argument lists.
#pragma once

#include "archive/zip_layer.h"
#include "archive/zip_slices.h"
#include "platform/runtime.h"
#include "testsupport/scripted.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace archive::testing_zip {

// Archives of more than n entries are read n entries of their directory at a time while one lives.
struct EntriesPerSlice {
  std::uint64_t before = ziplib::SlicedArchive::entriesPerSlice();
  explicit EntriesPerSlice(std::uint64_t n) { ziplib::SlicedArchive::setEntriesPerSlice(n); }
  ~EntriesPerSlice() { ziplib::SlicedArchive::setEntriesPerSlice(before); }
  EntriesPerSlice(const EntriesPerSlice &) = delete;
  EntriesPerSlice &operator=(const EntriesPerSlice &) = delete;
};

class ZipFixture : public ::testing::Test {
protected:
  testing_support::TempHome home;
  QString base, src, work, oldCwd;

  void SetUp() override {
    closeZipLibrary();
    base = home.path() + "/arch";
    src = base + "/src";
    work = base + "/work";
    QDir().mkpath(src);
    QDir().mkpath(work);
    oldCwd = QDir::currentPath();
    auto &rt = platform::rt();
    rt.CurrentFileDir = base;
    rt.CurrentFileName = "test.zip";
    rt.WorkDir = work;
    rt.ArchivePassword.clear();
    rt.ArchiveIsEncrypted = false;
    resetModels();
  }
  void TearDown() override {
    QDir::setCurrent(oldCwd);
    closeZipLibrary();
    zipLinks() = {};
    resetModels();
    platform::rt().ArchivePassword.clear();
  }
  static void resetModels() {
    auto &b = browserLists();
    b.List1.clear();
    b.List7.clear();
    for (LabelText *l :
         {&b.Label18, &b.Label20, &b.Label21, &infoLists().Label1, &infoLists().Label2, &infoLists().Label5})
      l->setText(QString());
    infoLists().List1.clear();
  }

  QString archive() const { return base + "/test.zip"; }

  // An empty help file in the program folder, for F1 and the Help items to open; its path.
  static QString putHelpFile() {
    QDir().mkpath(platform::rt().ProgramDir);
    QFile help(platform::rt().ProgramDir + "/kest2004.html");
    EXPECT_TRUE(help.open(QIODevice::WriteOnly));
    return help.fileName();
  }

  // A source file; returns its path.
  QString put(const QString &name, const QByteArray &bytes, const QString &folder = QString()) const {
    const QString dir = folder.isEmpty() ? src : folder;
    QDir().mkpath(QFileInfo(dir + "/" + name).absolutePath());
    QFile f(dir + "/" + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  static QByteArray slurp(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Text that compresses, different for each seed.
  static QByteArray sample(int seed, int lines = 200) {
    QByteArray b;
    for (int i = 0; i < lines; ++i)
      b += "line " + QByteArray::number(i * seed) + " of sample " + QByteArray::number(seed) + "\n";
    return b;
  }
  // Entry names of the browser's rows.
  static QStringList rowNames() {
    QStringList names;
    for (int i = 0; i < browserLists().List1.count(); ++i) names << browserLists().List1.row(i).section('\t', 4);
    return names;
  }
  static void selectAll(RowList &list) {
    for (int i = 0; i < list.count(); ++i) list.selectOnly(i);
  }
  // Lists the archive into the browser and extracts every entry into the working folder.
  static bool listAndExtract() {
    const bool listed = ListZipIntoBrowser();
    selectAll(browserLists().List1);
    ExtractAllToOutputDir();
    return listed;
  }

  // Request 8 made directly: the entries named in spec into dest, with password when not empty.
  std::int16_t extractRequest(const QByteArray &spec, const QString &dest, const QByteArray &password = {}) const {
    UnzipCommand cmd;
    UnzipStrings us;
    ZipEntryInfo info{};
    ZipAux aux;
    InitUnzipCommand(cmd, us, aux);
    if (!fitText(us.ArchivePath, archive()) || !fitText(us.DestinationDir, dest)) return ZipErrNameTooLong;
    setText(us.FileSpec, spec);
    cmd.FunctionCode = 8;
    if (!password.isEmpty()) {
      cmd.DecryptFlag = -1;
      setText(us.Password, password);
    }
    return dunzipVB(cmd, us, info, aux);
  }

  static bool have(const QString &tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }
  // Runs a program with its arguments; returns its exit code (-1 when it did not run).
  static int run(const QString &program, const QStringList &args, const QString &dir, QByteArray *out = nullptr) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(120000)) return -1;
    if (out) *out = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
};

#define REQUIRE_TOOL(t)                                                                                                \
  if (!have(t)) GTEST_SKIP() << t << " is not installed"

} // namespace archive::testing_zip
