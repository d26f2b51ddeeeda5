/*
 * Checks the link hunt from its parts to the whole: cutting out an attribute value, reducing it to
 * a file name, and scanning real pages in a temporary folder. The first two tests need no files.
 * The scan test puts the refused files on disk too, so that a refusal comes from the rule and not
 * from a missing file.
 */
#include "archive/link_hunt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace archive;

namespace {

// Makes the parent folders as needed. A failed ASSERT leaves only this helper; the calling test
// goes on.
void write(const QString &path, const QByteArray &bytes = "x") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

} // namespace

TEST(LinkHunt, AttributeValuesInQuotesOrWithout) {
  const std::pair<const char *, const char *> cases[] = {
      {"\"a b.jpg\" alt=x", "a b.jpg"}, {"'pic.gif'>", "pic.gif"},      {"page.htm>next", "page.htm"},
      {"page.htm class=x", "page.htm"}, {"\"no end.jpg", "no end.jpg"}, {"", ""},
  };
  for (const auto &[text, value] : cases) EXPECT_EQ(attributeValue(text), value) << text;
}

TEST(LinkHunt, OnlyFilesInThePagesFolder) {
  // An empty result means refused. "a..b.jpg" is refused as well, since ".." may stand nowhere in
  // the name.
  const std::pair<const char *, const char *> cases[] = {
      {"photo.jpg", "photo.jpg"},
      {"photo.jpg#top", "photo.jpg"},
      {"page.htm?x=1", "page.htm"},
      {"../../private/x.jpg", ""},
      {"/etc/passwd.htm", ""},
      {"file:///home/me/a.jpg", ""},
      {"http://example.com/a.jpg", ""},
      {"mailto:me@example.com", ""},
      {"C:\\pics\\a.jpg", ""},
      {"images/a.jpg", ""},
      {"..", ""},
      {"#top", ""},
      {"a..b.jpg", ""},
      {"javascript:go()", ""},
  };
  for (const auto &[value, name] : cases) EXPECT_EQ(linkedFileName(value), name) << value;
}

TEST(LinkHunt, ScansEveryLineForPicturesAndPages) {
  QTemporaryDir dir;
  const QString d = dir.path() + "/site";
  // e.png and notes.txt exist and are readable, so only their endings keep them out; outside.jpg
  // and sub/deep.jpg are kept out by their folder parts.
  for (const char *f : {"a.jpg", "B.JPEG", "c.gif", "d.bmp", "e.png", "two.html", "three.HTM", "notes.txt"})
    write(d + "/" + f);
  write(dir.path() + "/outside.jpg");
  write(d + "/sub/deep.jpg");
  write(d + "/index.htm", "<html><body background=\"d.bmp\">\n"
                          "<a HREF=\"two.html\">two</a> <img src=\"a.jpg\"> <IMG SRC='B.JPEG'>\n"
                          "href=\"three.HTM\" at the line start is not an attribute\n"
                          "<a href=\"three.HTM#part\">3</a><a href=\"two.html\">again</a>\n"
                          "<img src=\"e.png\"><img src=\"missing.jpg\"><a href=\"notes.txt\">n</a>\n"
                          "<img src=\"../outside.jpg\"><img src=\"sub/deep.jpg\"><img src=\"/etc/x.gif\">\n"
                          "<img src=\"file:///etc/c.gif\"><img src=\"c.gif?v=2\"><a href=http://x/y.htm>x</a>\n"
                          "hi\n");
  PageLinks found;
  scanPageForValidLinks(d + "/index.htm", found);
  // The order is that of the page, so the background comes first. three.HTM is found through its
  // "#part" link, because the href at the line start has no blank before it.
  EXPECT_EQ(found.images, (QStringList{"d.bmp", "a.jpg", "B.JPEG", "c.gif"}));
  EXPECT_EQ(found.pages, (QStringList{"two.html", "three.HTM"}));
  // A second page of the same Select adds only what is new; other names and a missing page add nothing.
  write(d + "/two.html", "<img src=\"a.jpg\"><img src=\"c.gif\"><a href=\"index.htm\">back</a>");
  scanPageForValidLinks(d + "/two.html", found);
  EXPECT_EQ(found.images, (QStringList{"d.bmp", "a.jpg", "B.JPEG", "c.gif"}));
  EXPECT_EQ(found.pages, (QStringList{"two.html", "three.HTM", "index.htm"}));
  // notes.txt exists but has no page name, while gone.htm has one but does not exist.
  PageLinks none;
  scanPageForValidLinks(d + "/notes.txt", none);
  scanPageForValidLinks(d + "/gone.htm", none);
  EXPECT_TRUE(none.images.isEmpty() && none.pages.isEmpty());
}
