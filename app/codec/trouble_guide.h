// The trouble-decoding guide Form3, opened when a file does not decode. It works on the file of
// the last decode (EncodedFilePath): it starts the quoted-printable program or the text editor on
// it, teaches how to cut the lines above a MIME header, and offers two repairs that write
// "new.mim" beside it.
#pragma once

#include <QMainWindow>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace codec {

// Loads the guide (once) and shows it modeless.
void ShowTroubleGuide();

} // namespace codec

class Form3 : public QMainWindow {
  Q_OBJECT
public:
  // The loaded window, or nullptr; instance() loads it once.
  static Form3 *loaded();
  static Form3 *instance();
  explicit Form3(QWidget *parent = nullptr);

  void Form_Load();
  void Command1_Click(); // Cancel
  void Option1_Click();  // the quoted-printable program
  void Option2_Click();  // the text editor
  void Option3_Click();  // the tutorial
  void option5_Click();  // the reformatting options
  void ope_Click();      // the tutorial's File menu: Open
  void sav_Click();      // Save
  void sava_Click();     // Save as...
  void prnt_Click();     // Print
  void edd_Click();      // End
  void Option6_Click();  // boxes and weird characters
  void Option7_Click();  // even rows without a header
  void Option8_Click();  // one long line with <BR>
  void Option9_Click();  // none of these
  void Option10_Click(); // Cancel
  void refom();          // the "<BR>" repair
  void otherfom();       // the header repair

  // Main face.
  QWidget *Face = nullptr;         // the window's own face, under the frames
  QLabel *Label1 = nullptr;        // the edition's trouble text
  QRadioButton *Option1 = nullptr; // quoted-printable check
  QRadioButton *Option3 = nullptr; // how to tell and edit
  QRadioButton *Option2 = nullptr; // text editor
  QRadioButton *option5 = nullptr; // other options, after the text editor
  QPushButton *Command1 = nullptr; // Cancel
  QRadioButton *Option4 = nullptr; // never seen: selecting it clears the others

  // Tutorial frame.
  QFrame *Frame1 = nullptr;        // the tutorial face
  QLabel *Label2[2] = {};          // 0: tutorial, 1: reformatting
  QLabel *Label3[2] = {};          // second paragraph of each face
  QLabel *Label4[2] = {};          // third paragraph of each face
  QLabel *Label5[1] = {};          // the bold "above" in Label4(0)
  QPlainTextEdit *Text1 = nullptr; // the sample message
  QMenu *fil = nullptr;            // the tutorial's "&File" menu
  QAction *ope = nullptr, *sav = nullptr, *sava = nullptr, *prnt = nullptr, *edd = nullptr;

  // Reformatting frame.
  QFrame *Frame2 = nullptr;         // the reformatting face
  QRadioButton *Option6 = nullptr;  // boxes and weird characters
  QRadioButton *Option7 = nullptr;  // even rows without a header
  QRadioButton *Option8 = nullptr;  // one long line with <BR>
  QRadioButton *Option9 = nullptr;  // none of these
  QRadioButton *Option10 = nullptr; // Cancel

private:
  void buildMainFace();
  void buildTutorial();
  void buildReformatting();
  void showTutorialMenu(bool shown);
  void repairWith(const QString &middle, bool (*write)(const QString &, const QString &));
};
