// The picture-book wizard: chosen pictures with titles, captions and letter settings become an
// HTX book (HTX mode), or, re-titled, one PICS file in a chosen order (PICS mode).
#pragma once

#include "archive/htxwiz_rules.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace platform {
class DirListBox;
class DriveListBox;
} // namespace platform

namespace archive {

struct HtxBookRequest;

class HtxWiz : public QWidget {
  Q_OBJECT
public:
  // The one window, loaded afresh (HTX mode, empty lists) on first access.
  static HtxWiz *instance();
  static HtxWiz *loaded(); // the loaded window, or none
  static void unload();

  explicit HtxWiz(QWidget *parent = nullptr);
  ~HtxWiz() override;

  void Form_Load();
  bool picsMode() const;
  void enterPicsMode(); // caption, welcome texts and labels of the PICS maker

  void Command1_Click();  // welcome page Next
  void Command2_Click();  // add selected files
  void Command3_Click();  // add all files
  void Command4_Click();  // Next / Finish: the step machine
  void Command5_Click();  // Cancel
  void Command6_Click();  // reset the list
  void Command7_Click();  // Back (HTX mode)
  void Command8_Click();  // background colour
  void Command9_Click();  // font colour
  void Command10_Click(); // bold
  void Command11_Click(); // italic
  void Command12_Click(); // reset the letters
  void Command13_Click(); // larger
  void Command14_Click(); // smaller
  void Command15_Click(); // next picture
  void Command16_Click(); // help: titles and captions
  void Command17_Click(); // help: previews
  void Command18_Click(); // help: separate thumbnails
  void Command19_Click(); // help: changing the order
  void Command20_Click(); // clear the new order
  void Dir1_Change();
  void Drive1_Change();
  void Text2_Change();
  void Text5_Change();
  void Text6_Change();
  void List3_MouseDown(int row);
  void List4_DragDrop(); // the selected rows of List3 dropped on List4
  void List4_Click(int row);
  void Label3_MouseDown(int index);

  QString stepLabel() const;

  // Welcome page
  QLabel *Label1[2] = {};          // title and its shadow
  QLabel *Label2[4] = {};          // welcome texts, each with its shadow
  QLabel *Label3[4] = {};          // product labels (0, 3), invitation (2) and its shadow (1)
  QFrame *Line1[2] = {};           // underlines of the product labels
  QPushButton *Command1 = nullptr; // "Next  >"
  // Step area
  QFrame *Frame1 = nullptr;
  QLabel *Label4[2] = {};          // step label and its shadow
  QPushButton *Command4 = nullptr; // "Next  >" / "Finish"
  QPushButton *Command5 = nullptr; // "Cancel"
  QPushButton *Command7 = nullptr; // "<  Back"
  platform::DirListBox *Dir1 = nullptr;
  platform::DriveListBox *Drive1 = nullptr;
  QListWidget *File1 = nullptr; // picture files of the folder, several selectable
  QLabel *Label5[3] = {};       // (1) "Directories:", (2) "Files:"
  QListWidget *List1 = nullptr; // full paths of the chosen pictures (hidden beneath List2)
  QListWidget *List2 = nullptr; // their file names
  QPushButton *Command2 = nullptr;
  QPushButton *Command3 = nullptr;
  QPushButton *Command6 = nullptr;
  // Letters panel
  QFrame *Picture1 = nullptr;
  QTextEdit *Text1 = nullptr; // letter preview
  QPushButton *Command8 = nullptr, *Command9 = nullptr, *Command10 = nullptr, *Command11 = nullptr,
              *Command12 = nullptr, *Command13 = nullptr, *Command14 = nullptr;
  QLabel *Label12 = nullptr; // the preview's size as text (hidden)
  // Titles panel
  QFrame *Frame2 = nullptr;
  QLabel *Label6 = nullptr;      // "Picture i of n"
  QLabel *Image1 = nullptr;      // picture preview
  QLabel *Label7[2] = {};        // title and caption prompts
  QLineEdit *Text2 = nullptr;    // title
  QTextEdit *Text3 = nullptr;    // caption
  QRadioButton *Option1[2] = {}; // caption above / below
  QPushButton *Command15 = nullptr, *Command16 = nullptr, *Command17 = nullptr;
  QListWidget *List6 = nullptr; // per picture: flag and title (hidden)
  // Order panel
  QFrame *Frame3 = nullptr;
  QPushButton *Command19 = nullptr, *Command20 = nullptr;
  QLabel *Label9[2] = {};       // "Original order:", "New Order:"
  QListWidget *List3 = nullptr; // original order
  QListWidget *List4 = nullptr; // new order
  QListWidget *List5 = nullptr; // indexes of the new order (hidden)
  QLabel *Label10 = nullptr;    // only one picture
  // Finish panel
  QFrame *Frame4 = nullptr;
  QLabel *Label11[4] = {};
  QLineEdit *Text5 = nullptr;    // name
  QLineEdit *Text6 = nullptr;    // output folder shown
  QLineEdit *Text4 = nullptr;    // password
  QRadioButton *Option2[2] = {}; // only the book / keep the loose files
  QCheckBox *Check1 = nullptr;   // "Create separate thumbnails"
  QPushButton *Command18 = nullptr;

  int ColoursChanged = 0;
  QString PickDir;

  // What the wizard goes by, under the names of the controls that showed it.
  struct State {
    WizardStep Label4 = WizardStep::One; // the step the step label names
    int Label8 = 0;                      // index of the picture being titled
  };

protected:
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

private:
  void enterStep(const HtxWizStepPlan &plan); // the step and its label
  bool picturesFit();                         // leaving step one: repeated names said; false when there are too many
  void enterPicsOrder(const HtxWizStepPlan &plan);
  void enterPicsFinish(const HtxWizStepPlan &plan);
  void enterLetters(const HtxWizStepPlan &plan);
  void enterTitlesStep(const HtxWizStepPlan &plan);
  void enterBookFinish(const HtxWizStepPlan &plan);
  void showFinishPanel();        // the name panel with Finish, not yet enabled
  void stepLetters(bool larger); // one size step of the caption letters, larger or smaller
  void showStepOne(bool shown);
  void showPreview(int row);
  void enterTitles();
  void enterOrder();
  void showTitleControls(bool shown); // the controls of the titles step in Frame2
  void prepareOutputFolder();
  void storeTitle(int index);
  void finish();
  void showFinishControls(bool shown);
  QStringList rows(const QListWidget *list) const;
  QColor textColour_ = Qt::black, backColour_ = Qt::white;
  State state_;
  void applyLetters();
};

// Shows the wizard in HTX mode (loading it when needed).
void ShowPictureBookWizard();
// The finish of PICS mode: writes output from paths (stored under names) and says how it went;
// true when it was written (the viewer's frame is then closed).
bool makePicsFile(const QString &output, const QStringList &paths, const QStringList &names, bool thumbnails);
// The finish of HTX mode: builds the book and says how it went; true when it was made.
bool makeHtxBook(const HtxBookRequest &request);

} // namespace archive
