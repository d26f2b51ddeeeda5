#include "platform/folder_links.h"

#include "testsupport/deadline.h"
#include "testsupport/scripted.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform;
using testing_support::TempHome;

TEST(FolderLinks, ReadingTakesTheFolderBeforeTheFirstCaretWhenItExists) {
  TempHome home;
  const QString root = home.path();
  // Links are accepted only when their folder exists, so the targets of the good cases are made
  // first.
  QDir().mkpath(root + "/Pics/Old");
  QDir().mkpath(root + "/me/My Pictures");
  struct Case {
    const char *what;
    QByteArray line;
    // Nullopt marks a line the reader must refuse. For "a^b/^Pics" the first caret leaves a text
    // ending in "/a", without the separator that must stand before the caret.
    std::optional<FolderLink> link;
  } cases[] = {
      {"plain link, case kept", (root + "/Pics/^My pics\r\n").toUtf8(), FolderLink{"My pics", root + "/Pics"}},
      {"root has two separators", "//^Everything\r\n", FolderLink{"Everything", "/"}},
      {"home folder mark", "!/My Pictures/^Mine\r\n", FolderLink{"Mine", root + "/me/My Pictures"}},
      {"caret inside the folder name", (root + "/a^b/^Pics\r\n").toUtf8(), std::nullopt},
      {"no caret", (root + "/Pics/\r\n").toUtf8(), std::nullopt},
      {"no separator before the caret", (root + "/Pics^Pics\r\n").toUtf8(), std::nullopt},
      {"missing folder", (root + "/Gone/^Gone\r\n").toUtf8(), std::nullopt},
      {"a comma cuts the line short", (root + "/Pics/^a, b\r\n").toUtf8(), FolderLink{"a", root + "/Pics"}},
      {"empty file", "", std::nullopt},
  };
  const QString before = QDir::currentPath();
  for (const Case &c : cases) {
    const QString file = home.write("favori~1/link.hyp", c.line);
    const auto got = readFolderLink(file, root + "/me");
    // Stops the test on a mismatch, so c.link is dereferenced below only when it holds a link.
    ASSERT_EQ(got.has_value(), c.link.has_value()) << c.what;
    if (got) {
      EXPECT_EQ(got->name, c.link->name) << c.what;
      EXPECT_EQ(got->folder, c.link->folder) << c.what;
    }
    EXPECT_EQ(QDir::currentPath(), before) << c.what << ": the current folder never changes";
  }
}

TEST(FolderLinks, WrittenLinksReadBackAndTypedNamesStayInTheirFolder) {
  TempHome home;
  const QString links = home.path() + "/favori~1";
  QDir().mkpath(links);
  QDir().mkpath(home.path() + "/Pics");
  EXPECT_EQ(folderLinkLine("/", "Root"), "//^Root");
  ASSERT_TRUE(writeFolderLink(links, "Pictures", home.path() + "/Pics"));
  EXPECT_EQ(home.read("favori~1/Pictures.hyp"), (home.path() + "/Pics/^Pictures\r\n").toUtf8());
  ASSERT_TRUE(writeFolderLink(links, "Pictures", "/")); // same name: replaced
  EXPECT_EQ(home.read("favori~1/Pictures.hyp"), QByteArray("//^Pictures\r\n"));
  home.write("favori~1/other.txt", (home.path() + "/Pics/^Other\r\n").toUtf8());

  const auto all = readFolderLinks(links, home.path(), false);
  ASSERT_EQ(all.size(), 2);
  // Pictures.hyp comes before other.txt because the sort heeds case and capitals come first.
  EXPECT_EQ(all[0].name, "Pictures");
  EXPECT_EQ(all[1].name, "Other");
  // other.txt holds a well-formed link too; only its ending keeps it out here.
  EXPECT_EQ(readFolderLinks(links, home.path(), true).size(), 1);
  EXPECT_TRUE(readFolderLinks(home.path() + "/none", home.path(), false).isEmpty());

  for (const char *name : {"", ".", "..", "../up", "sub/name", "a\\b"}) {
    EXPECT_FALSE(isPlainEntryName(name)) << name;
    EXPECT_FALSE(writeFolderLink(links, name, "/")) << name;
  }
  EXPECT_TRUE(isPlainEntryName("My .. pics"));
  // "../up" would have landed here, one level above the links folder.
  EXPECT_FALSE(QFile::exists(home.path() + "/up.hyp"));
  EXPECT_FALSE(writeFolderLink(home.path() + "/none", "x", "/")); // no links folder: nothing written
}

TEST(FolderLinks, LinkFilesThatAreNotRegularCountAsMissing) {
  TempHome home;
  const QString links = home.path() + "/favori~1";
  QDir().mkpath(home.path() + "/Pics");
  home.write("favori~1/pics.hyp", (home.path() + "/Pics/^Pics\r\n").toUtf8());
  ASSERT_TRUE(QFile::link("/dev/zero", links + "/zero.hyp"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(links + "/fifo.hyp").constData(), 0600), 0);
  testing_support::Deadline cap(30, "reading folder links that are not regular files");
  for (const bool hypOnly : {true, false}) {
    const QList<FolderLink> got = readFolderLinks(links, home.path(), hypOnly);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].name, "Pics");
  }
}
