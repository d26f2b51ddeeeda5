// The book reader: an HTX book page by page with a button row, a Page menu and a Contents panel
// of page titles; also the size preview that a new book's wizard shows.
#pragma once

#include "archive/book_reader.h"
#include "archive/book_view.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QUrl>

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPrinter;
class QPushButton;

namespace archive {

class Form7 : public QMainWindow {
  Q_OBJECT
public:
  // The one window, loaded (Form_Load run) on first access.
  static Form7 *instance();
  static Form7 *loaded(); // the loaded window, or none
  // Deletes the window without its unload steps (tests).
  static void discard();

  explicit Form7(QWidget *parent = nullptr);
  ~Form7() override;

  void Form_Load();
  void Form_Resize();
  // Book mode: deletes the files this run extracted and returns to the main window.
  void Form_Unload();

  // Book mode set-up: the files, the stored size and place, the pages and the first page shown.
  void OpenBook(const BookHandOver &book);
  // The size preview on a page of the new book's files.
  void OpenSizePreview(const QString &firstPage);

  void WebBrowser1_NavigateComplete2(const QUrl &url);
  void WebBrowser1_TitleChange(const QString &title);
  void WebBrowser1_LinkClicked(const QUrl &link);
  void Command3_Click(int index);
  void Command4_Click();
  void List4_Click(int row);
  void List3_Click(int row);
  void Command5_Click();
  void Command1_Click();
  void Command2_Click();
  void ope_Click();
  void pnt_Click();
  void wxd_Click();
  void cpmnu_Click(int index);
  void pgmnu_Click(int index);
  void sch_Click(int index);

  // Prints the page shown into printer.
  void printPage(QPrinter &printer);
  // The page Label3 holds, and the number of pages.
  int currentPage() const { return Label3; }
  int pageCount() const { return int(List2.size()); }

  QMenu *fid = nullptr;     // "&File"
  QAction *ope = nullptr;   // "&Open"
  QAction *pnt = nullptr;   // "Print.."
  QAction *wxd = nullptr;   // "E&xit"
  QMenu *edd = nullptr;     // "&Edit"
  QAction *cpmnu[4] = {};   // [1] copy, [2] separator, [3] select all
  QMenu *pdd = nullptr;     // "&Page"
  QAction *pgmnu[7] = {};   // [1..4] as the page buttons, [5] separator, [6] contents
  QMenu *srch = nullptr;    // "&Search"
  QAction *sch[3] = {};     // [1] find on page, [2] find in book (hidden)
  QMenu *hlp = nullptr;     // "Help"
  QAction *hlpok = nullptr; // help file, F1
  QAction *abts = nullptr;  // about box

  QPushButton *Command3[5] = {};   // back, first, previous, next, last
  QPushButton *Command4 = nullptr; // "Contents"
  QLabel *Label2 = nullptr;        // page counter
  QPushButton *Command1 = nullptr; // size preview: the hint, which also closes
  QPushButton *Command2 = nullptr; // size preview: "Close"
  BookView *WebBrowser1 = nullptr; // the page shown
  QWidget *Frame2 = nullptr;       // the Contents panel, over the whole window
  QGroupBox *Frame1 = nullptr;     // "Contents", centred in Frame2
  QListWidget *List4 = nullptr;    // page file names
  QListWidget *List3 = nullptr;    // page titles
  QLabel *Label4 = nullptr;        // "Getting subject listings - Please wait"
  QLabel *Label5 = nullptr;        // how to use the panel
  QPushButton *Command5 = nullptr; // "Close" of the panel

  QStringList List1; // hidden: the book's files, sorted ignoring case; not empty in book mode
  QStringList List2; // hidden: the pages among them, in the same order
  QString Label1;    // hidden: the page the book opened on
  int Label3 = 0;    // hidden: the current page

protected:
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  // Shows a page; a page that cannot be shown is said and false returned.
  bool navigate(const QString &path);
  // Shows page, or, stepping by step, the first from there that can be shown.
  void showPage(int page, int step = 0);
  // A book's file that a link names, opened as the contents browser opens an entry.
  void openBookFile(const QString &path);
  // Deletes the files this run extracted and the folders it made, when empty.
  void deleteExtracted();
  void applyGeometry(const BookHandOver &book);
  void close_();
  bool closing_ = false;
  QStringList extracted_;  // the files this run extracted, which closing deletes
  QString bookFolder_;     // where they are
  QStringList newFolders_; // the folders made for them
  QString archivePath_;    // the book
  int endStep_ = 0;        // the program's end deletes the files too
  QString lastFind_;
};

} // namespace archive
