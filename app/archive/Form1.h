// The ZIP information window: the current archive's entry rows with their dates, sizes and
// ratios, the archive's size, the total of the uncompressed sizes and the number of entries.
#pragma once

#include <QListView>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace archive {

class Form1 : public QWidget {
  Q_OBJECT
public:
  // The one window, loaded (Form_Load run) on first access; unload() deletes it. The path is the
  // main window's current file, whose size a freshly loaded window shows.
  static Form1 *instance(const QString &currentFilePath = QString());
  static Form1 *loaded(); // the loaded window, or none
  static void unload();

  explicit Form1(QWidget *parent = nullptr);
  ~Form1() override;

  void Form_Load(const QString &currentFilePath);
  // Closing in the info-only mode ends the program.
  void Form_Unload();
  void Command1_Click(); // Close

  QLabel *Label5 = nullptr;        // number of entries and " items"
  QLabel *Label6[4] = {};          // column headings
  QListView *List1 = nullptr;      // the entry rows
  QLabel *Label3 = nullptr;        // "Size Compressed:"
  QLabel *Label2 = nullptr;        // the archive's size
  QLabel *Label4 = nullptr;        // "Size Uncompressed:"
  QLabel *Label1 = nullptr;        // total of the uncompressed sizes
  QPushButton *Command1 = nullptr; // Close

protected:
  void closeEvent(QCloseEvent *event) override;
};

// Loads the window, lists the current archive into it, captions it with the archive's name and
// shows it. currentFilePath is the main window's current file, whose size the window shows
// until the first row is listed.
void ShowZipInfoWindow(const QString &currentFilePath);

// Lists the current archive into the window without showing it (loading it when needed).
void ListIntoHiddenInfoWindow(const QString &currentFilePath);

} // namespace archive
