/*
 * Checks the shipped help page against the data folder, and the edition tables of files and texts.
 * The page is read from the source tree as plain text and searched by pattern, so no window,
 * launcher or run state is needed.
 */
#include "shell/help.h"

#include "platform/runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(HelpFile, EveryPictureItShowsShipsBesideItAndEveryLinkHasItsPlace) {
  // The macro must expand to a string literal, since it is joined to "/data" at compile time.
  const QString data = KESTRUN_SOURCE_DIR "/data";
  QFile f(data + "/" + shell::helpFileName(platform::Kestrun));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(f.readAll());
  int pictures = 0;
  // The pattern itself contains a bracket followed by a quote, which would end a plain raw string
  // early; hence the re delimiter.
  for (const auto &m : QRegularExpression(R"re(<img src="([^"]+)")re").globalMatch(html)) {
    ++pictures;
    const QFileInfo picture(data + "/" + m.captured(1));
    EXPECT_TRUE(picture.isFile()) << m.captured(1).toStdString();
    // Keeps each picture under 40960 bytes.
    EXPECT_LT(picture.size(), 40 * 1024) << m.captured(1).toStdString();
  }
  // Guards the loop: if the page's markup changed and the pattern matched nothing, the checks
  // inside would pass unnoticed.
  EXPECT_GE(pictures, 4);
  int links = 0;
  // Takes only links within the page: href="#zip" needs an element with id="zip".
  for (const auto &m : QRegularExpression(R"re(href="#([^"]+)")re").globalMatch(html)) {
    ++links;
    EXPECT_TRUE(html.contains("id=\"" + m.captured(1) + "\"")) << m.captured(1).toStdString();
  }
  EXPECT_GE(links, 15);
  // Every picture in the data folder that is named after the help is used by it.
  for (const QString &name : QDir(data).entryList({"kest2004-*.png"}))
    EXPECT_TRUE(html.contains("src=\"" + name + "\"")) << name.toStdString();
}

TEST(HelpFile, EachEditionOpensItsOwnFile) {
  struct Case {
    int edition;
    const char *file;
    bool byHelpProgram;
  };
  const Case cases[] = {{platform::Larkfen, "kest2004.html", false},
                        {platform::Kestrun, "kest2004.html", false},
                        {platform::Pellory, "kest2004.html", false},
                        {platform::Trunvel, "trunvel.html", true}};
  for (const Case &c : cases) {
    // The folder has a blank in its name, which must come through unquoted and unescaped.
    const shell::HelpRequest r = shell::helpRequest(c.edition, "/p/kestrun 2004", "/work");
    EXPECT_EQ(r.path, QString("/p/kestrun 2004/") + c.file);
    EXPECT_EQ(r.program.isEmpty(), !c.byHelpProgram);
    EXPECT_EQ(r.workingDir, "/work");
  }
}

TEST(HelpTexts, EachEditionShowsItsBoxes) {
  // Pairs of edition number and expected number of boxes; a zero stands for an edition that shows
  // none.
  const std::pair<int, int> intro[] = {{0, 3}, {1, 5}, {2, 2}, {3, 0}};
  for (auto [edition, boxes] : intro) EXPECT_EQ(shell::introductionTexts(edition).size(), boxes) << edition;
  const std::pair<int, int> othy[] = {{0, 1}, {1, 0}, {2, 1}, {3, 2}};
  for (auto [edition, boxes] : othy) EXPECT_EQ(shell::otherDecoderTexts(edition).size(), boxes) << edition;
  EXPECT_EQ(shell::decodingAdviceTexts().size(), 7);
  // Together these two lines pin the indent at exactly three blanks.
  EXPECT_TRUE(shell::introductionTexts(0)[0].startsWith("   This program is the first ever"));
  EXPECT_FALSE(shell::introductionTexts(0)[0].startsWith("    "));
  // Both entries come from the same constant, the tip about the help file.
  EXPECT_EQ(shell::introductionTexts(2)[1], shell::introductionTexts(1)[4]);
  // An edition with an empty list adds no checks here.
  for (int e = 0; e < 4; ++e)
    for (const QString &t : shell::otherDecoderTexts(e)) {
      EXPECT_FALSE(t.contains("Larkfen") || t.contains("Pellory") || t.contains("Trunvel") || t.contains("Tamrell"))
          << t.toStdString();
    }
}
