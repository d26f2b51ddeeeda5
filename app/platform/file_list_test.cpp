/*
 * Checks pattern matching, program detection, the ".pics" name rule and the emptying of a folder,
 * on files made in temporary folders. The elf helper builds small ELF headers, so that class, byte
 * order, file type and segment type can be varied one by one without real binaries.
 */
#include "platform/file_list.h"

#include "testsupport/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

using testing_support::writeFileBytes;

TEST(FileList, PatternsIgnoreCaseAndStarDotStarListsEverything) {
  QTemporaryDir dir;
  for (const char *name : {"b.zip", "report.Zip", "book.HTX", "book.htx.bak", ".hidden.zip", "notes", "c.txt",
                           "page.html", "page.HTM", "page.htmx", "SCAN.EXE", "scan.exe.txt", "abc.txt"})
    ASSERT_TRUE(writeFileBytes(dir.filePath(name), "x"));
  // A folder whose name fits "*.zip" must not show up among the files.
  QDir(dir.path()).mkdir("folder.zip");
  // A pattern has to match the whole name: "*.htm" leaves out "page.htmx", and "*.exe" leaves out
  // "scan.exe.txt".
  const std::pair<const char *, QStringList> cases[] = {
      {"*.zip;*.htx", {".hidden.zip", "b.zip", "book.HTX", "report.Zip"}},
      {"*.htm;*.html", {"page.HTM", "page.html"}},
      {"*.exe", {"SCAN.EXE"}},
      {"a?c.txt", {"abc.txt"}},
      {"*.*",
       {".hidden.zip", "abc.txt", "b.zip", "book.HTX", "book.htx.bak", "c.txt", "notes", "page.HTM", "page.html",
        "page.htmx", "report.Zip", "SCAN.EXE", "scan.exe.txt"}},
  };
  for (const auto &[pattern, names] : cases) EXPECT_EQ(listMatchingFiles(dir.path(), pattern), names) << pattern;
  // The blank after the pattern is trimmed before the comparison with "*.*".
  EXPECT_EQ(listMatchingFiles(dir.path(), "*.* "), listMatchingFiles(dir.path(), "*.*"));
  EXPECT_TRUE(listMatchingFiles(dir.filePath("missing"), "*.*").isEmpty());

  // Programs without ".exe" are listed for the anti-virus choice.
  ASSERT_TRUE(writeFileBytes(dir.filePath("notes"), "#!/bin/sh\necho\n"));
  // Content alone is not enough, as listMatchingFiles looks for programs only among files with the
  // execute bit.
  QFile::setPermissions(dir.filePath("notes"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(listMatchingFiles(dir.path(), "*.exe"), QStringList({"notes", "SCAN.EXE"}));
}

namespace {

// The start of an ELF file: its header and one program header, of the given type.
QByteArray elf(bool wide, bool bigEndian, int type, int segment) {
  // A wide file is 64 + 56 = 120 bytes long, the other kind 52 + 32 = 84.
  const int header = wide ? 64 : 52, entry = wide ? 56 : 32;
  QByteArray b(header + entry, '\0');
  auto put = [&](int at, std::uint64_t v, int size) {
    // The lowest byte is written at the end or the start of the field: 2 in two bytes becomes 00
    // 02 in big-endian order and 02 00 in little-endian.
    for (int i = 0; i < size; ++i) b[at + (bigEndian ? size - 1 - i : i)] = char(v >> (8 * i) & 0xff);
  };
  b.replace(0, 4, "\177ELF");
  b[4] = char(wide ? 2 : 1);
  b[5] = char(bigEndian ? 2 : 1);
  b[6] = 1;
  put(16, std::uint64_t(type), 2);
  put(wide ? 32 : 28, std::uint64_t(header), wide ? 8 : 4); // program headers right after
  put(wide ? 54 : 42, std::uint64_t(entry), 2);
  put(wide ? 56 : 44, 1, 2);
  // The segment type is the first field of the entry, which starts where the header ends.
  put(header, std::uint64_t(segment), 4);
  return b;
}

} // namespace

TEST(FileList, OnlyProgramsAreListedAsPrograms) {
  QTemporaryDir dir;
  // A program and a library can both be of type Shared; "pie64" and "library64" differ only in
  // their segment, Interp or Load. "cut-header" keeps 20 bytes, enough to hold the type field but
  // not a full header, and "odd-class" has a class byte that is neither 1 nor 2.
  constexpr int Exec = 2, Shared = 3, Relocatable = 1, Interp = 3, Load = 1;
  const struct {
    const char *name;
    QByteArray bytes;
    bool program;
  } cases[] = {
      {"script", "#!/bin/sh\necho hi\n", true},
      {"fixed64", elf(true, false, Exec, Load), true},
      {"fixed32be", elf(false, true, Exec, Load), true},
      {"pie64", elf(true, false, Shared, Interp), true},
      {"pie32be", elf(false, true, Shared, Interp), true},
      {"library64", elf(true, false, Shared, Load), false},
      {"library32", elf(false, false, Shared, Load), false},
      {"object", elf(true, false, Relocatable, Load), false},
      {"cut-header", elf(true, false, Exec, Load).left(20), false},
      {"odd-class", elf(true, false, Exec, Load).replace(4, 1, "\x07"), false},
      {"text", "just some notes\n", false},
      {"empty", "", false},
  };
  for (const auto &c : cases) {
    // The length is passed along because the ELF bytes contain zeros, where a plain C string would
    // end.
    ASSERT_TRUE(writeFileBytes(dir.filePath(c.name), std::string_view(c.bytes.constData(), size_t(c.bytes.size()))));
    QFile::setPermissions(dir.filePath(c.name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(isProgramFile(dir.filePath(c.name)), c.program) << c.name;
  }
  // The real things: a system program, and the program's own shared library.
  ASSERT_TRUE(QFile::copy("/bin/true", dir.filePath("true")));
  // Both copies go into the same folder as the made files, so the listing at the end has to sort
  // them out too.
  ASSERT_TRUE(QFile::copy(QString(KESTRUN_BINARY_DIR) + "/bin/libBREVEX32.so", dir.filePath("libBREVEX32.so")));
  EXPECT_TRUE(isProgramFile(dir.filePath("true")));
  EXPECT_FALSE(isProgramFile(dir.filePath("libBREVEX32.so")));
  // A program without the execute bit is no choice either.
  ASSERT_TRUE(writeFileBytes(dir.filePath("not-executable"), "#!/bin/sh\n"));
  // The libraries, the object and the text file have the execute bit as well and are left out by
  // their content.
  EXPECT_EQ(listMatchingFiles(dir.path(), "*.exe"),
            QStringList({"fixed32be", "fixed64", "pie32be", "pie64", "script", "true"}));
}

TEST(FileList, PicsNames) {
  // ".pics" is exactly 5 characters long, so it has no name before the ending and is refused.
  const std::pair<const char *, bool> cases[] = {
      {"photos.PICS", true}, {"x.pics", true}, {".pics", false}, {"photos.pic", false}, {"pics", false}};
  for (const auto &[name, pics] : cases) EXPECT_EQ(isPicsFileName(name), pics) << name;
}

TEST(FileList, EmptyingTempTouchesOnlyItsOwnFiles) {
  QTemporaryDir root;
  const QString temp = root.filePath("temp");
  // A missing scratch folder deletes nothing anywhere.
  ASSERT_TRUE(writeFileBytes(root.filePath("keep.txt"), "x"));
  // The folder is not made until mkpath below, so this call meets a missing one.
  EXPECT_EQ(emptyTempFolder(temp, "*.*"), 0);
  EXPECT_EQ(emptyTempFolder(QString(), "*.*"), 0);
  EXPECT_TRUE(QFile::exists(root.filePath("keep.txt")));

  QDir(root.path()).mkpath("temp/sub");
  ASSERT_TRUE(writeFileBytes(temp + "/a.jpg", "x"));
  ASSERT_TRUE(writeFileBytes(temp + "/.b", "x"));
  ASSERT_TRUE(writeFileBytes(temp + "/sub/inner.jpg", "x"));
  // The link leads out of the folder, to a file that must survive the emptying.
  ASSERT_TRUE(QFile::link(root.filePath("keep.txt"), temp + "/link.txt"));
  // The three are a.jpg, .b and the link itself; the folder sub is not counted and keeps its file.
  EXPECT_EQ(emptyTempFolder(temp, "*.*"), 3);
  EXPECT_EQ(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList());
  EXPECT_TRUE(QFile::exists(temp + "/sub/inner.jpg"));
  EXPECT_TRUE(QFile::exists(root.filePath("keep.txt")));
}
