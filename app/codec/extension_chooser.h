// The extension chooser for a header-less body whose name gives no clue ("File name not found"),
// and the MIME-wrapped copy "1" + name that it and the repair step write beside the encoded file.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QWidget>

namespace codec {

// "It appears to be a Jpg file" when the body's first item begins "/9j", the Gif text for "R0l",
// else empty.
QString extensionHint(const QString &path);

// The extension chosen: the first selected option's caption, or the typed text (with a "." put
// in front) when there is one; empty when neither.
QString chosenExtension(const QString &selectedCaption, const QString &typed);

// The question before the wrapped copy "1" + name is made.
QString wrapQuestion(const QString &name);

// Writes "temp.tmp" beside the encoded file with the MIME wrap under headerName and renames it
// to "1" + the encoded file's name (never over an existing file); then EncodedFilePath and
// WrappedFileName name the copy. False, with the scratch file removed, when a step failed.
bool wrapBesideAs(const QString &encoded, const QString &headerName);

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
