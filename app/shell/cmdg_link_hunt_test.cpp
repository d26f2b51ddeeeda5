// The chooser's link hunt in the HTX copy mode, as a user adds pages to a new book.
#include "platform/runtime.h"
#include "shell/cmdg.h"
#include "shell/swit.h"
#include "testsupport/main_window.h"
#include "testsupport/readable_text.h"
#include "testsupport/scripted.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Runs the link hunt on a small site of three pages that link to each other, with two pictures
// inside the folder and one outside it. Each test opens the chooser in the HTX copy mode; most
// then select a page and press the hunt's buttons. The results are read from the chooser's two
// lists and from the main window's list of files to compress.
QStringList rows(const QListWidget *list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

class LinkHuntChooser : public ::testing::Test {
protected:
  TempHome home;
  std::optional<MainWindow> main;
  ScriptedDialogs dialogs;
  QString site;

  void SetUp() override {
    main.emplace(QString());
    site = home.path() + "/site";
    QDir().mkpath(site);
    write("a.jpg", "jpg");
    write("b.gif", "gif");
    // Lies one folder above the site. index.htm links to it and to a page under /etc, and neither
    // may be offered.
    write(home.path() + "/private.jpg", "secret", false);
    write("index.htm", "<body background=\"b.gif\"><img src=\"a.jpg\"><img src=\"../private.jpg\">\n"
                       "<a href=\"two.htm\">2</a> <a href=\"file:///etc/passwd.htm\">x</a>\n");
    write("two.htm", "<a href=\"three.htm\">3</a> <img src=\"a.jpg\">\n");
    // Links back to both other pages, so the hunt meets a cycle and has to end by itself.
    write("three.htm", "<a href=\"index.htm\">home</a> <a href=\"two.htm\">2</a>\n");
  }
  void TearDown() override {
    shell::CloseChooser();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.reset();
  }
  // With inSite false the name is taken as a full path.
  void write(const QString &name, const QByteArray &bytes, bool inSite = true) {
    QFile f(inSite ? site + "/" + name : name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  shell::cmdg *selectIndex() {
    shell::OpenChooser(shell::ChooserModeCopyToHtx);
    shell::cmdg *c = shell::LoadedChooser();
    // EXPECT, since gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(c->setDirPath(site));
    c->selectFiles({"index.htm"});
    dialogs.expect("This file was just added to the list.");
    c->Command1_Click();
    return c;
  }
};

} // namespace

TEST_F(LinkHuntChooser, SelectListsTheValidLinksAndTheButtonsAddThem) {
  shell::cmdg *c = selectIndex();
  EXPECT_TRUE(c->Picture1->isHidden());
  // The order is that of the page, where the body's background comes before the img tag.
  EXPECT_EQ(rows(c->List3), (QStringList{"b.gif", "a.jpg"}));
  EXPECT_EQ(rows(c->List4), QStringList{"two.htm"});
  EXPECT_TRUE(c->Command3->isEnabled());
  EXPECT_TRUE(c->Command4->isEnabled());
  EXPECT_TRUE(c->Command5->isEnabled());
  c->show();
  EXPECT_TRUE(textsFit(c)) << "the chooser with the link hunt";
  c->Command3_Click();
  EXPECT_EQ((*main)->FilesToCompress.names(), (QStringList{"index.htm", "b.gif", "a.jpg"}));
  EXPECT_EQ((*main)->FilesToCompress.paths()[2], site + "/a.jpg");
  EXPECT_TRUE(rows(c->List3).isEmpty());
  EXPECT_FALSE(c->Command3->isEnabled());
  c->Command4_Click();
  EXPECT_EQ((*main)->FilesToCompress.names().last(), "two.htm");
  EXPECT_FALSE(c->Command4->isEnabled());
  EXPECT_FALSE(c->Command5->isEnabled());
  // A new Select empties the lists first.
  c->selectFiles({"three.htm"});
  dialogs.expect("This file was just added to the list.");
  c->Command1_Click();
  EXPECT_TRUE(rows(c->List3).isEmpty());
  // Both pages are in the book already, yet a plain Select offers them; it is Command5_Click that
  // drops chosen pages.
  EXPECT_EQ(rows(c->List4), (QStringList{"index.htm", "two.htm"}));
  EXPECT_TRUE(dialogs.allAnswered());
}

TEST_F(LinkHuntChooser, SpyderHuntAddsEveryLinkedPageInTurn) {
  shell::cmdg *c = selectIndex();
  // The first round adds two.htm and finds three.htm in it. The second adds three.htm, whose links
  // to index.htm and two.htm are both chosen already, so List4 ends up empty and the loop stops.
  c->Command5_Click();
  EXPECT_EQ((*main)->FilesToCompress.names(), (QStringList{"index.htm", "two.htm", "three.htm"}));
  EXPECT_TRUE(rows(c->List4).isEmpty());
  // two.htm links to a.jpg again, but the scan starts from the rows already listed and the picture
  // stays there once.
  EXPECT_EQ(rows(c->List3), (QStringList{"b.gif", "a.jpg"})); // the pictures wait for their button
  EXPECT_FALSE(c->Command5->isEnabled());
}

TEST_F(LinkHuntChooser, TenHelpBoxes) {
  shell::OpenChooser(shell::ChooserModeCopyToHtx);
  for (int i = 0; i < 10; ++i) dialogs.expect(QString());
  shell::LoadedChooser()->Command6_Click();
  EXPECT_TRUE(dialogs.allAnswered());
  ASSERT_EQ(dialogs.messages().size(), 10u);
  // Index 3 is the fourth box; its leading space is part of the text.
  EXPECT_EQ(dialogs.messages()[3].text,
            " When turning many web pages into a .HTX book, simply remember than an image in the same directory as "
            "the .HTM or .HTML file is considered a valid image and a link to another page in the same directory as "
            "that file is considered a valid page.");
}
