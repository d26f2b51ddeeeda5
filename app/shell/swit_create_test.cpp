#include "archive/zip_layer.h"
#include "platform/runtime.h"
#include "testsupport/main_window.h"
#include "testsupport/zip_fixture.h"

#include <gtest/gtest.h>

using namespace archive;
using archive::testing_zip::ZipFixture;

TEST_F(ZipFixture, TheCreateWizardsListAndTheProgressBarOfTheMainWindow) {
  testing_support::MainWindow w;
  auto &rt = platform::rt();
  rt.CurrentFileDir = base;
  rt.CurrentFileName = "test.zip";
  rt.WorkDir = work;
  w->AddFileToCompressList("first one.txt", put("first one.txt", "1"));
  w->AddFileToCompressList("second.txt", put("second.txt", "2"));
  ASSERT_TRUE(AddMainListToZip());
  listAndExtract();
  EXPECT_EQ(rowNames(), QStringList({"first one.txt", "second.txt"}));
  EXPECT_EQ(w->Label13->text(), "100%");
  EXPECT_EQ(slurp(work + "/first one.txt"), "1");
}
