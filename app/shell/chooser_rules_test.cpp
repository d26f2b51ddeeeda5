/*
 * Checks the chooser's window-free rules against tables of inputs and expected results. The tables
 * sit on the edges of each rule: captions off by one character, tab positions one twip apart,
 * selections that differ only in order. No widget is built, and only the last test writes to disk,
 * in a temporary folder that goes away with it.
 */
#include "shell/chooser_rules.h"

#include "testsupport/scripted.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace shell;

namespace {

// Creates the file or empties an existing one. A failed open is recorded as a fatal failure but
// leaves only this helper, so the calling test runs on.
void touch(const QString &path, const QByteArray &bytes = "x") {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

} // namespace

TEST(ChooserRules, CaptionsPickModesExactly) {
  // The last three rows miss a real caption by a lower-case first letter, by a trailing space and
  // by being empty, so trimming or case folding in the lookup would fail here.
  const std::pair<const char *, ChooserJob> cases[] = {
      {"Select a ZIP or HTX file to open or view", ChooserJob::OpenArchive},
      {"Select a file to open, view or decode", ChooserJob::OpenAny},
      {"Select a file to decode", ChooserJob::Decode},
      {"Add files to zip", ChooserJob::AddToArchive},
      {"Select the anti-virus program you wish to use", ChooserJob::Antivirus},
      {"Select files to copy into a new ZIP file", ChooserJob::CopyToZip},
      {"Select .htm or .html files to copy into a new HTX file", ChooserJob::CopyToHtx},
      {"Create a UUE encoded file", ChooserJob::EncodeUue},
      {"Create a MIME encoded file", ChooserJob::EncodeMime},
      {"Create an XXEncoded file", ChooserJob::EncodeXxe},
      {"Create a yEncoded file", ChooserJob::EncodeYenc},
      {"select a file to decode", ChooserJob::None},
      {"Select a file to decode ", ChooserJob::None},
      {"", ChooserJob::None},
  };
  for (const auto &[caption, job] : cases) EXPECT_EQ(chooserJob(caption), job) << caption;
}

TEST(ChooserRules, CopySelectCounting) {
  struct Case {
    QStringList selected, chosen, added;
    bool update, confirm;
  };
  // The order of the selection matters: with b.htm already chosen, a.htm then b.htm ends on a
  // skipped row, while b.htm then a.htm ends on a new one and updates the wizard. An empty
  // selection skips nothing, so it updates too.
  const Case cases[] = {
      // the last selected row was skipped: nothing of the wizard changes
      {{"a.htm", "b.htm"}, {"b.htm"}, {"a.htm"}, false, false},
      {{"b.htm", "a.htm"}, {"b.htm"}, {"a.htm"}, true, false},
      {{"a.htm"}, {}, {"a.htm"}, true, true},
      {{"a.htm"}, {"a.htm"}, {}, false, false},
      {{}, {"a.htm"}, {}, true, false},
      // names compare exactly
      {{"A.htm"}, {"a.htm"}, {"A.htm"}, true, true},
  };
  for (const Case &c : cases) {
    const CopyPlan plan = planCopySelect(c.selected, c.chosen);
    EXPECT_EQ(plan.toAdd, c.added) << c.selected.join(',').toStdString();
    EXPECT_EQ(plan.updateWizard, c.update) << c.selected.join(',').toStdString();
    EXPECT_EQ(plan.confirmOne, c.confirm) << c.selected.join(',').toStdString();
  }
  EXPECT_EQ(copyConfirmText(3), "This file was just added to the list.\nYou have selected a total of 3 files to "
                                "compress so far.\nClick the Done button when done adding files to the list.");
}

TEST(ChooserRules, TabStripRegions) {
  // The pairs straddle each boundary. 2475 is also the left edge of the second tab drawn on
  // Image1, so the two numbers must move together.
  const std::pair<int, MergePanelChange> cases[] = {
      {0, MergePanelChange::Hide},    {2474, MergePanelChange::Hide}, {2475, MergePanelChange::Show},
      {5579, MergePanelChange::Show}, {5580, MergePanelChange::Keep}, {5610, MergePanelChange::Keep},
  };
  for (const auto &[x, change] : cases) EXPECT_EQ(tabStripPress(x), change) << x;
}

TEST(ChooserRules, SetupPerMode) {
  using Start = ChooserSetup::Start;
  const ChooserSetup archive = chooserSetup(ChooserJob::OpenArchive, 0);
  EXPECT_EQ(archive.pattern, "*.zip;*.htx");
  EXPECT_EQ(archive.start, Start::NewArchivesDir);
  EXPECT_TRUE(archive.tallTree);
  EXPECT_FALSE(archive.tabs);
  EXPECT_TRUE(chooserSetup(ChooserJob::OpenAny, 1).line6);
  EXPECT_TRUE(chooserSetup(ChooserJob::Decode, 2).line6);
  // Edition 3 drops Line6 in this mode but keeps the tabs.
  EXPECT_FALSE(chooserSetup(ChooserJob::Decode, 3).line6);
  EXPECT_TRUE(chooserSetup(ChooserJob::Decode, 3).tabs);
  const ChooserSetup htx = chooserSetup(ChooserJob::CopyToHtx, 1);
  EXPECT_EQ(htx.start, Start::DriveRoot);
  EXPECT_TRUE(htx.hideFavorites && htx.showList1 && htx.refreshFile1);
  EXPECT_EQ(chooserSetup(ChooserJob::Antivirus, 1).pattern, "*.exe");
  const ChooserSetup encode = chooserSetup(ChooserJob::EncodeYenc, 1);
  EXPECT_TRUE(encode.pattern.isEmpty());
  EXPECT_TRUE(encode.tallTree);
}

TEST(ChooserRules, AntivirusSettingIsOneLine) {
  QTemporaryDir dir;
  // The old content is longer than the new line, so a write that did not truncate would leave its
  // tail behind.
  touch(dir.filePath("antivir.dat"), "an older and much longer line\r\nand more\r\n");
  ASSERT_TRUE(writeAntivirusSetting(dir.path(), "/opt/scan/bin/scan"));
  QFile f(dir.filePath("antivir.dat"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("/opt/scan/bin/scan\r\n"));
  EXPECT_FALSE(writeAntivirusSetting(dir.filePath("missing"), "/x"));
}
