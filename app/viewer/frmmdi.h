// The picture viewer's frame: one window whose child windows are the preview strip, the picture
// windows and the open dialog. The active child's menus show in the frame's menu bar.
#pragma once

#include <QList>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

class QAction;
class QTimer;

// A child window of the frame tells the frame its menu-bar items (menus, or items that act at once).
class ViewerChild {
public:
  virtual ~ViewerChild() = default;
  virtual QList<QAction *> childMenuActions() const = 0;
};

class frmMDI : public QMainWindow {
  Q_OBJECT
public:
  // The one frame, made and shown on first use.
  static frmMDI *instance();
  static frmMDI *loaded(); // the loaded window, or none

  explicit frmMDI(QWidget *parent = nullptr);
  ~frmMDI() override;

  void Form_Load();
  void Form_Unload();

  // Puts child into the frame as a child window of the given outer size (pixels; empty: the
  // child's own size plus the window's frame), shows it and brings up the frame. The child window
  // is deleted when it closes.
  QMdiSubWindow *addChild(QWidget *child, Qt::WindowFlags flags = {}, QSize outer = {});
  // The room of the child windows (pixels, from the client area's corner).
  QRect childRoom();
  // The child window that holds w, if any.
  static QMdiSubWindow *childWindowOf(const QWidget *w);
  // Closes the child window that holds w (w itself when it is in none).
  static void closeChild(QWidget *w);

  QMdiArea *Area = nullptr;     // the frame's client area
  QWidget *Picture1 = nullptr;  // hidden panel
  QListWidget *List1 = nullptr; // names of the pictures extracted from the open picture set

protected:
  void closeEvent(QCloseEvent *e) override;

private:
  void showMenusOf(QMdiSubWindow *sub);
  void closeWhenEmpty();
  QTimer *emptyCheck_ = nullptr;
};
