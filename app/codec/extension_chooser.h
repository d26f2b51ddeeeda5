// The extension chooser for a header-less body whose name gives no clue ("File name not found").
// The MIME-wrapped copy it writes is codec/mime_wrap.h's.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

namespace codec {

// Opens Form4 in its "File name not found" face with the hint.
void AskForMissingExtension(const QString &hint);

} // namespace codec

// The small window with three faces; this is its extension-chooser face, the panel Frame1.
class Form4 : public QWidget {
  Q_OBJECT
public:
  static Form4 *instance(); // loads the window once
  static bool isLoaded();
  explicit Form4(QWidget *parent = nullptr);

  void Form_Load();
  void Command3_Click(); // OK
  void Command4_Click(); // Cancel

  QFrame *Frame1 = nullptr;        // the extension-chooser face
  QLabel *Label1 = nullptr;        // what was not found, and what to do
  QLabel *Label2 = nullptr;        // "or type your own"
  QLabel *Label3 = nullptr;        // the hint on the file's type, in blue
  QRadioButton *Option1[6] = {};   // 1 to 5: ".jpg", ".gif", ".doc", ".pdf", ".htm"
  QLineEdit *Text1 = nullptr;      // an extension of the user's own
  QPushButton *Command3 = nullptr; // OK
  QPushButton *Command4 = nullptr; // Cancel
};
