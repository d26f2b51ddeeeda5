// What renaming and opening a decoded file decide, without a window.
#include "codec/decoded_files.h"
#include "testsupport/scripted.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace testing_support;

// Refused answers must leave both files untouched, which also lets the loop use the same source
// file for each case. The successful rename comes last because it takes that file away.
TEST(DecodedFiles, RenameInTheSameFolderOnly) {
  TempHome home;
  const QString from = home.write("mail/a.dat", "data");
  home.write("mail/taken.txt", "mine");
  // Names with a path part are refused, and so are ".." and a backslash. An empty answer and no
  // answer both end without a message, as nothing was typed.
  const struct {
    std::optional<QString> answer;
    const char *renamedTo; // "": not renamed
    const char *message;   // "": nothing said
  } cases[] = {
      {QString("taken.txt"), "", "File already exists"},
      {QString("../a.dat"), "", "Bad file name or number"},
      {QString("sub/b.dat"), "", "Bad file name or number"},
      {QString("C:\\x"), "", "Bad file name or number"},
      {QString(".."), "", "Bad file name or number"},
      {QString(), "", ""},
      {std::nullopt, "", ""},
  };
  for (const auto &c : cases) {
    const codec::RenameOutcome outcome = codec::renameDecodedFile(from, c.answer);
    EXPECT_EQ(outcome.renamedTo, c.renamedTo) << c.message;
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(home.read("mail/a.dat"), "data");
    EXPECT_EQ(home.read("mail/taken.txt"), "mine");
  }
  // The new name is free here, so the missing source is what gets reported.
  EXPECT_EQ(codec::renameDecodedFile(home.path() + "/mail/gone.dat", QString("b.dat")).message, "File not found");

  const codec::RenameOutcome done = codec::renameDecodedFile(from, QString("photo 1.jpg"));
  EXPECT_EQ(done.renamedTo, "photo 1.jpg");
  EXPECT_TRUE(done.message.isEmpty());
  EXPECT_EQ(home.read("mail/photo 1.jpg"), "data");
  EXPECT_FALSE(QFile::exists(from));
}

TEST(DecodedFiles, OpeningPlanWarnsThenOpens) {
  TempHome home;
  // The list holds two items separated by a comma: a name, and after "=" a size in bytes.
  home.write("home/.local/share/kestrun 2004/viri.dat", "readme.exe,=11\r\n");
  const QString program = home.programDir();
  auto plan = [&](const QString &name, const QByteArray &bytes) {
    return codec::planOpening(home.write("mail/" + name, bytes), name, program);
  };

  // "hello world" has exactly 11 bytes, so one file sets off three warnings, and the checks below
  // hold their order: name, size, then risky type.
  const codec::OpeningPlan bad = plan("README.EXE", "hello world"); // 11 bytes: name, size, risky
  ASSERT_EQ(bad.warnings.size(), 3);
  EXPECT_TRUE(bad.warnings[0].startsWith("SEVERE VIRUS/WORM WARNING: This file is on a list of known virus or worm "
                                         "email attachments based on its file name. Though"));
  EXPECT_TRUE(bad.warnings[1].contains("based on its file size."));
  EXPECT_TRUE(bad.warnings[2].startsWith("WARNING: This file is a high risk file for containing a virus. .EXE"));
  EXPECT_FALSE(bad.empty);

  const QString tool = home.write("mail/tool", "#!/bin/sh\n");
  // The name has no extension, so the one warning comes from the execute permission on the file
  // itself.
  QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(codec::planOpening(tool, "tool", program).warnings.size(), 1); // runnable here

  // Five bytes, a name not on the list and a harmless type: the baseline in which nothing is said
  // and no extension is proposed.
  const codec::OpeningPlan plain = plan("Notes.TXT", "hello");
  EXPECT_TRUE(plain.warnings.isEmpty());
  EXPECT_FALSE(plain.empty);
  EXPECT_TRUE(plain.extension.isEmpty());

  EXPECT_TRUE(plan("empty.txt", "").empty);
  const codec::OpeningPlan gone = codec::planOpening(home.path() + "/mail/gone", "gone", program);
  EXPECT_TRUE(gone.empty);
  EXPECT_TRUE(gone.warnings.isEmpty());
  // A missing file has no size: no size item hits it, not even one that reads as -1.
  home.write("home/.local/share/kestrun 2004/viri.dat", "=\r\n=-1\r\n=1e999\r\n");
  // The list is read again on each call to planOpening, so the rewritten file takes effect without
  // a restart.
  EXPECT_TRUE(codec::planOpening(home.path() + "/mail/gone", "gone", program).warnings.isEmpty());
  // The empty file has size 0 and is hit by "=" alone; "=-1" and "=1e999" add no further warning.
  EXPECT_EQ(plan("empty.txt", "").warnings.size(), 1); // "=" reads as 0
}

TEST(DecodedFiles, PicturesGetTheirMissingExtensionWhenTheNameIsFree) {
  TempHome home;
  home.write("mail/taken.gif", "mine");
  // The type comes from the first bytes, and the case of "GIF" counts: "gif89a" gets no extension.
  // SHOT.JPEG already has a picture ending. The file "taken" would become taken.gif, but that name
  // is in use, so it is opened under its old name.
  const struct {
    const char *name;
    QByteArray bytes;
    const char *opened;
  } cases[] = {{"picture", "GIF89a..", "picture.gif"},
               {"Photo", "\xff\xd8\xff", "Photo.jpg"},
               {"lower", "gif89a", "lower"},
               {"SHOT.JPEG", "\xff\xd8", "SHOT.JPEG"},
               {"taken", "GIF89a", "taken"}};
  for (const auto &c : cases) {
    const QString path = home.write(QString("mail/") + c.name, c.bytes);
    const codec::OpeningPlan plan = codec::planOpening(path, c.name, home.programDir());
    const QString opened = codec::withExtension(path, plan.extension);
    EXPECT_EQ(opened, home.path() + "/mail/" + c.opened);
    // Reading the bytes back under the expected name shows that the file was really renamed, not
    // just reported under a new path.
    EXPECT_EQ(home.read(QString("mail/") + c.opened), c.bytes);
  }
  EXPECT_EQ(home.read("mail/taken.gif"), "mine");
}
