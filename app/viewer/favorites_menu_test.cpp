// The Favorites menu's hand-over of the current list to the picture-book wizard.
#include "viewer/viewer_fixture.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

using namespace viewer_testing;

namespace {

QWidget *wizard() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == "HtxWiz" && w->isVisible()) return w;
  return nullptr;
}

// The rows of every list of the window, list by list.
QList<QStringList> listRows(const QWidget *w) {
  QList<QStringList> all;
  for (const QListWidget *l : w->findChildren<QListWidget *>()) {
    QStringList rows;
    for (int i = 0; i < l->count(); ++i) rows << l->item(i)->text();
    all << rows;
  }
  return all;
}

} // namespace

TEST_F(ViewerTest, FavoritesMenuHandsTheListToTheWizardInEachMode) {
  const QString pics = pictureFolder("pics", 2);
  const QStringList paths{pics + "/p01.jpg", pics + "/p00.jpg", pics + "/p01.jpg"}; // a repeat stays
  QFile list(platform::rt().CurrentFavoritesList);
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write((paths.join("\r\n") + "\r\n").toLocal8Bit());
  list.close();
  struct Case {
    int item;
    const char *caption;
  } cases[] = {{3, "HTX  Picture Book / Photo Album Maker"}, {5, "PICS Multiple Picture File Maker"}};
  for (const Case &c : cases) {
    viewer::FavoritesMenuItem(c.item);
    QWidget *w = wizard();
    ASSERT_TRUE(w) << c.item;
    EXPECT_EQ(w->windowTitle(), c.caption);
    const QList<QStringList> rows = listRows(w);
    EXPECT_TRUE(rows.contains(paths)) << c.item;
    EXPECT_TRUE(rows.contains(QStringList({"p01.jpg", "p00.jpg", "p01.jpg"}))) << c.item;
    int nextEnabled = 0; // the welcome page's and the steps' (enabled by the list)
    for (const QPushButton *b : w->findChildren<QPushButton *>())
      if (b->text() == "Next  >" && b->isEnabled()) ++nextEnabled;
    EXPECT_EQ(nextEnabled, 2) << c.item;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
