// The preview strip: the narrow child window at the frame's left edge that shows one page of
// thumbnails from the strip's folders, the current favourite list or an opened picture set.
#pragma once

#include "viewer/frmmdi.h"
#include "viewer/viewer_rules.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace viewer {

// One thumbnail slot: shows its picture at the top left and reports the button released on it.
class ThumbnailSlot : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
  void setPicture(const QImage &picture);
  const QImage &picture() const { return picture_; }
Q_SIGNALS:
  void MouseUp(Qt::MouseButton button);

protected:
  void paintEvent(QPaintEvent *) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;

private:
  QImage picture_;
};

// A label that reports a press (with its button) and a click.
class ClickLabel : public QLabel {
  Q_OBJECT
public:
  using QLabel::QLabel;
Q_SIGNALS:
  void MouseDown(Qt::MouseButton button);
  void Click();

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
};

} // namespace viewer

class tittwo : public QWidget, public ViewerChild {
  Q_OBJECT
public:
  // Opens the strip unless it is open. folders: the strip's only folder set (a picture window's
  // recent folder); otherwise the open dialog's folder set when the dialog is open.
  static tittwo *open(const std::optional<QStringList> &folders = std::nullopt);
  static tittwo *loaded();
  static void close_();

  explicit tittwo(QWidget *parent = nullptr);
  ~tittwo() override;
  QList<QAction *> childMenuActions() const override;

  void Form_Load(const std::optional<QStringList> &folders);
  void Form_Activate();
  void Form_Unload();
  void Timer1_Timer();
  void VScroll1_Change();
  void Label1_Click(int index);
  void Label1_MouseDown(int index, Qt::MouseButton button);
  void howf_Click(int index);
  void Image7_MouseUp(int index, Qt::MouseButton button);
  void Image1_Click();
  void remv_Click(int index);
  void fu_Click();
  void lastf_Click(int index);
  void sledir_Click();
  void adir_Click();
  void eksi_Click();
  void fvmn_Click(int index);
  void hlp_Click(int index);

  // Rebuild the entry list from its source and draw the page.
  void getps();
  void imgrefresh();
  void LoadFavoritesList();
  // Draws the page from List1 as it stands.
  void ScrollPicsThumbs();
  // Shows folders as the strip's only folder set, keeping the tab.
  void showFolders(const QStringList &folders);

  bool filesTabActive() const { return tabActive_[0]; }
  bool favoritesTabActive() const { return tabActive_[1]; }
  int pageSize() const { return VScroll1->pageStep(); }
  QStringList entries1() const;

  QString SelectedPicturePath; // the picture of the last thumbnail clicked

  static constexpr int SlotCount = 14;
  viewer::ThumbnailSlot *Image7[SlotCount] = {}; // thumbnail slots
  QScrollBar *VScroll1 = nullptr;                // position: the entry in slot 0
  viewer::ClickLabel *Label1[2] = {};            // the tabs "Files" and "Favorites"
  viewer::ClickLabel *Image1 = nullptr;          // close box
  QListWidget *List1 = nullptr;                  // entries of the picture set and favourites; has the focus
  QStringList List2;                             // the strip's folders, in the order added
  QStringList List3;                             // entries of the folders
  QTimer *Timer1 = nullptr;                      // sends the strip behind the picture windows

  QMenu *fu = nullptr;       // File menu
  QMenu *rd = nullptr;       // File > Recently opened directories
  QMenu *vvuu = nullptr;     // View menu
  QMenu *fva = nullptr;      // Favorites menu
  QMenu *hh = nullptr;       // Help menu
  QAction *sledir = nullptr; // change the folder of pictures to open
  QAction *adir = nullptr;   // add another folder to the strip
  QAction *eksi = nullptr;   // Exit
  QAction *howlef = nullptr; // show or hide the strip
  QAction *howf[2] = {};     // show the Files tab (0) or a favourites list (1)
  QAction *lastf[17] = {};   // recent folders 0-14, 15 a separator, 16 clears the list
  QAction *fvmn[8] = {};     // 1, 3, 4, 5, 7 are items; 2 and 6 separators
  QAction *hlp[6] = {};      // 1, 3, 5 are items
  QMenu *ze = nullptr;       // pop-up menu of a thumbnail
  QAction *remv[3] = {};     // 1 remove from the list, 2 delete the file

protected:
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void buildMenus();
  bool scrollByKey(int key);
  void setTab(int index);
  void drawPage(const QStringList &entries, bool halved);
  QStringList folderEntries() const;
  int position() const { return VScroll1->value(); }
  bool tabActive_[2] = {true, false};
};
