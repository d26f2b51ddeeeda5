/*
 * Builds and runs the help window for a file that would not decode: a main face with choices, and
 * two frames laid over it, one a practice lesson in trimming a message, the other a choice of
 * repairs. ShowTroubleGuide brings up the single window, whose constructor makes the widgets and
 * whose Form_Load then fills in texts and fits the layout. Clicks move between the faces by
 * showing and hiding the frames. The file's path comes from the shared run state, and both repairs
 * end in repairWith, which writes a new file and, on success, ends the program.
 */
#include "codec/trouble_guide.h"

#include "codec/trouble_guide_repairs.h"
#include "platform/dialogs.h"
#include "platform/launcher.h"
#include "platform/one_window.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/text_editor.h"
#include "platform/text_fit.h"
#include "platform/units.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextCursor>

using platform::placeTwips;

namespace {

// Sets both text roles, so that one helper serves labels and buttons alike.
void setColours(QWidget *w, std::uint32_t text, std::optional<std::uint32_t> back = std::nullopt) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, platform::colorFromBgr(text));
  pal.setColor(QPalette::ButtonText, platform::colorFromBgr(text));
  if (back) {
    pal.setColor(QPalette::Window, platform::colorFromBgr(*back));
    // A child widget does not paint its Window colour by itself; without this the back colour
    // would have no effect.
    w->setAutoFillBackground(true);
  }
  w->setPalette(pal);
}

void setBold(QWidget *w) {
  QFont f = w->font();
  f.setBold(true);
  w->setFont(f);
}

// Position and size are in twips, as in the rest of the layout. The parent owns the label, so
// nobody deletes it by hand.
QLabel *label(QWidget *parent, const QString &text, std::uint32_t colour, int l, int t, int w, int h) {
  auto *x = new QLabel(text, parent);
  x->setWordWrap(true);
  x->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setColours(x, colour);
  placeTwips(x, l, t, w, h);
  return x;
}

// Radio buttons with the same parent exclude each other, so the parent given here also decides the
// group: the options on Face form one, those on Frame2 another.
QRadioButton *option(QWidget *parent, const QString &text, int l, int t, int w, int h) {
  auto *o = new QRadioButton(text, parent);
  placeTwips(o, l, t, w, h);
  return o;
}

// An option acts as a push button: it is cleared again, so a second click raises its Click again.
void clearOption(QRadioButton *o) {
  // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted for
  // the moment of clearing and then put back. Afterwards no button of the group may be checked.
  o->setAutoExclusive(false);
  o->setChecked(false);
  o->setAutoExclusive(true);
}

// The bytes run 0x00BBGGRR, so 0x00FF0000 is blue and 0x00000080 is a red of 128. They have to
// pass through platform::colorFromBgr; read as Qt's own RRGGBB order, Blue would come out red.
constexpr std::uint32_t Blue = 0x00FF0000, Green = 0x00008000, Purple = 0x00800080, DarkRed = 0x00000080,
                        Navy = 0x00800000, VeryDarkRed = 0x00000040, Black = 0;

// Begins with a blank because Form_Load puts the program's name directly in front of it.
const char *const KestrunTrouble =
    " is having trouble decoding this file. It may not be an encoded file, it may have lines at the top of the "
    "message which are preventing decoding, or it may be a quoted printable encoded file. If it is a quoted printable "
    "file it still can be decoded. If it has lines which are interfering with the decoding, this too can be easily "
    "fixed. Only if it is not an encoded file to begin with or a file which has been decoded or is text based cannot "
    "it not be decoded.";

// Practice text for the lesson. The reader is told to delete everything above the Content-Type
// line, which is index 5, so the five entries before it are the ones to go. Form_Load joins the
// entries with line feeds, so none carries its own.
const char *const SampleMessage[] = {
    "> can't figure out how to get the photo after its downloaded. ",
    ">",
    "> love...........Brimsa",
    "",
    "------=_NextPart_000_00C9_01BF87A1.70DBCA40",
    "Content-Type: image/jpeg;",
    "    Name = \"Quardle.jpg\" ",
    "Content -Transfer - Encoding: base64",
    "Content-Disposition: attachment;",
    "    filename = \"Quardle.jpg\" ",
    "",
    "/9j/4AAQSkZJRgABAgEAlgCWAAD/7XwIUGhvdG9zaG9wIDMuMAA4QklNA+0AAAAAABAAlgAAAAEA",
    "AQCWAAAAAQABOEJJTQPzAAAAAAAIAAAAAAAAAAE4QklNJxAAAAAAAAoAAQAAAAAAAAACOEJJTQP1",
    "AAAAAABIAC9mZgABAGxmZgAGAAAAAAABAC9mZgABAKGZmgAGAAAAAAABADIAAAABAFoAAAAGAAAA",
    "(and then it goes on line this for thousands of lines all the same length as these three above",
};

} // namespace

namespace codec {

void ShowTroubleGuide() { platform::showInFront(Form3::instance()); }

} // namespace codec

Form3 *Form3::loaded() { return platform::oneWindow<Form3>().loaded(); }

// Form_Load runs from this callback and not from the constructor, as it measures and moves widgets
// that must all exist by then. With WA_DeleteOnClose the window is destroyed when closed, so
// callers should ask for it again and not keep the pointer.
Form3 *Form3::instance() {
  return platform::oneWindow<Form3>().instance([](Form3 *w) {
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Form_Load();
  });
}

Form3::Form3(QWidget *parent) : QMainWindow(parent) {
  setObjectName("Form3");
  // Set before the faces are built, because setBold and the enlarged Label4[1] copy the font their
  // widget has at that moment.
  setFont(platform::formFont(font()));
  Face = new QWidget(this);
  setCentralWidget(Face);
  // With 15 twips to a pixel this is 610 - 16 = 594 wide and 347 - 38 = 309 high. Form_Load may
  // raise the height later, but leaves the width.
  Face->setFixedSize(platform::twipsToPixels(9150) - 16, platform::twipsToPixels(5205) - 38);
  buildMainFace();
  buildTutorial();
  buildReformatting();

  // A mock menu for the lesson: its entries answer with messages and do no file work. It stays
  // hidden until Option3_Click shows it.
  fil = menuBar()->addMenu("&File");
  ope = fil->addAction("Open");
  fil->addSeparator();
  sav = fil->addAction("Save");
  sava = fil->addAction("Save as...");
  fil->addSeparator();
  prnt = fil->addAction("Print");
  fil->addSeparator();
  edd = fil->addAction("End");

  // The options are wired to clicked and not to toggled, since the handlers themselves check and
  // uncheck options from code. setChecked does not emit clicked, so those changes cannot start a
  // handler again.
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
  connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
  connect(Option3, &QRadioButton::clicked, this, [this] { Option3_Click(); });
  connect(option5, &QRadioButton::clicked, this, [this] { option5_Click(); });
  connect(ope, &QAction::triggered, this, [this] { ope_Click(); });
  connect(sav, &QAction::triggered, this, [this] { sav_Click(); });
  connect(sava, &QAction::triggered, this, [this] { sava_Click(); });
  connect(prnt, &QAction::triggered, this, [this] { prnt_Click(); });
  connect(edd, &QAction::triggered, this, [this] { edd_Click(); });
  connect(Option6, &QRadioButton::clicked, this, [this] { Option6_Click(); });
  connect(Option7, &QRadioButton::clicked, this, [this] { Option7_Click(); });
  connect(Option8, &QRadioButton::clicked, this, [this] { Option8_Click(); });
  connect(Option9, &QRadioButton::clicked, this, [this] { Option9_Click(); });
  connect(Option10, &QRadioButton::clicked, this, [this] { Option10_Click(); });
}

void Form3::buildMainFace() {
  // Left empty here, as the text depends on the edition; Form_Load fills it in before it lays out
  // the face.
  Label1 = label(Face, QString(), Blue, 840, 360, 7815, 1335);
  setBold(Label1);
  Option1 = option(Face, "Check to see if its a quoted-printable encoded file", 2040, 2160, 4695, 255);
  Option3 = option(Face, "How to tell if it can be decoded or not and how to edit it", 2040, 2640, 5775, 255);
  Option2 =
      option(Face, "Load the file into a text editor to see if its encoded and to edit it", 2040, 3120, 6255, 255);
  option5 = option(Face, "Other options (for after you have looked at it in a text editor)", 2400, 3600, 5775, 255);
  // Stays disabled until Option2_Click enables it, because the choices behind it ask what the
  // reader saw in the text editor.
  option5->setEnabled(false);
  setColours(Option1, Green);
  setColours(Option3, Purple);
  setColours(Option2, DarkRed);
  for (QRadioButton *o : {Option1, Option3, Option2, option5}) setBold(o);
  Command1 = new QPushButton("Cancel", Face);
  placeTwips(Command1, 3840, 4200, 1815, 255);
  // A hidden member of the main group that holds the check mark while nothing is chosen. Checking
  // it makes Qt uncheck Option1, Option2 or Option3, which is how their handlers reset themselves.
  Option4 = option(Face, QString(), 1440, 10000, 255, 255);
  Option4->hide();
  Option4->setChecked(true);
}

void Form3::buildTutorial() {
  Frame1 = new QFrame(Face);
  placeTwips(Frame1, 0, 0, 8895, 4935);
  // The frame lies over the main face's widgets, which are its siblings and remain visible;
  // without a filled background they would show through it.
  Frame1->setAutoFillBackground(true);
  Frame1->hide();
  Label2[0] = label(Frame1,
                    "Most encoded files all pretty much fit the same description, when looked at in a text editor (all "
                    "email based non-compressed files are text based) have even rows of seemingly random letters and "
                    "numbers. This is because the internet's email system was originally designed to carry only simple "
                    "text messages. Files can be now encoded and decoded, usually in MIME or UUE, and this encoding "
                    "allows all kinds of files such as programs, pictures, rich-text documents which include "
                    "pictures,sound files, movies and more to travel via email.",
                    Navy, 360, 240, 8175, 1335);
  Label3[0] = label(Frame1,
                    "Again, all encoded files with the exception of quoted-printable files have even rows all the same "
                    "lenght, and hundreds or thousands of lines. I have included the top of one below which is in the "
                    "MIME format most commonly used nowadays.",
                    Purple, 360, 1320, 8175, 615);
  // The bold "above" stands in the gap of "above   this line"; drawn inside the label's own text.
  Label4[0] =
      label(Frame1,
            "YOU NEED TO SCROLL DOWN in the box below to see what I am talking about now. There is later in "
            "MIM files a line which reads Content-type like in this example. What you want to do is select by "
            "moving the mouse over all text <b>above</b> this line and then press the delete key or click the "
            "top of the file and hold the delete key down. This will eliminate anything which can interfer with "
            "the decoding. After having done that using a text editor, you would click on File on the top menu "
            "bar, then Save. Try that now to end this mini-tutorial.",
            Green, 360, 2040, 8175, 975);
  // Stated outright so that the bold tag is drawn as markup and does not hang on the label's own
  // guess about its text.
  Label4[0]->setTextFormat(Qt::RichText);
  Label5[0] = new QLabel("above", Frame1);
  setBold(Label5[0]);
  Label5[0]->hide();
  Text1 = new QPlainTextEdit(Frame1);
  placeTwips(Text1, 200, 3120, 8535, 1575);
  Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The list runs from top to bottom, matching the tops given above: 240, 1320, 2040 and 3120
  // twips. The frame is grown afterwards, when its children have their final places, and Form_Load
  // relies on its bottom edge.
  platform::stackToFit({Label2[0], Label3[0], Label4[0], Text1});
  platform::growToChildren(Frame1);
}

// Built like the lesson frame, as a hidden cover over the main face, but its options form a group
// of their own, so choosing here leaves the main face's check marks alone.
void Form3::buildReformatting() {
  Frame2 = new QFrame(Face);
  placeTwips(Frame2, 0, 0, 8895, 4935);
  Frame2->setAutoFillBackground(true);
  Frame2->hide();
  Label2[1] = label(
      Frame2,
      "     Now that you have looked at the file in a text editor, you can have it reformatted in one of two different "
      "ways based upon what you saw. Each of these reformatting options can take a long time depending on the size of "
      "the file and if every file was searched for these situations it would slow the program's decoding "
      "considerably. Since they do not occur very often, this method of singling out only the files that do not "
      "decode under normal methods, those rarer ones, and treat them separately was decided to be the most efficient "
      "way of including decoding these types of files without impeding the programs handling of most of the files it "
      "deals with.",
      Navy, 360, 240, 8175, 1215);
  Label3[1] = label(Frame2,
                    "This program has many other reformatting options, but they happen automatically when the need "
                    "arises. These two are the only types of situations so far I have seen fit put here. The program "
                    "could check for these conditions automatically but it would have to read every file first, then "
                    "reformat it, and this would slow the program considerably on large files.",
                    Purple, 360, 1440, 8175, 855);
  Label4[1] = label(Frame2,
                    "If one of the following options appears to be the case based on what you saw when you looked at "
                    "the file in a text editor click that option.",
                    VeryDarkRed, 360, 2280, 8175, 615);
  // Starts from the label's current font, so the family stays the same and only size and underline
  // differ.
  QFont big = Label4[1]->font();
  big.setPointSizeF(9.75);
  big.setUnderline(true);
  Label4[1]->setFont(big);
  Option6 = option(Frame2,
                   "When I looked at the file in a text editor I saw boxes and/or weird characters and lines of all "
                   "different lengths and no readable characters at the top, or only a few letters if any at all",
                   480, 2760, 7935, 375);
  Option7 = option(Frame2,
                   "When I looked at the file in a text editor I DID NOT see boxes and weird characters but instead "
                   "saw even rows of normal looking letters and numbers without anything at the top to say what the "
                   "file should be named",
                   480, 3240, 8055, 375);
  Option8 = option(Frame2,
                   "When I looked at the file in a text editor I DID NOT see boxes and weird characters but instead "
                   "saw toward the bottom one long continous line without line breaks (one continuous line) with <BR> "
                   "appearing approximately every 60 to 70 characters",
                   480, 3720, 7935, 615);
  Option9 = option(Frame2, "What I saw matches none of these descriptions", 360, 4440, 4215, 255);
  Option10 = option(Frame2, "Cancel", 5880, 4440, 2895, 255);
  // A radio button does not wrap its text by itself, and these three run to several lines. They
  // are wrapped before the stacking below, which needs their real height.
  for (QRadioButton *o : {Option6, Option7, Option8}) platform::wrapButtonText(o);
  platform::widenToText(Option9);
  platform::stackToFit({Label2[1], Label3[1], Label4[1], Option6, Option7, Option8, Option9});
  // Option10 shares a row with Option9, both starting at 4440 twips. It is therefore left out of
  // the stack and takes over whatever y Option9 ended up with; in the list it would land on a row
  // below.
  Option10->move(Option10->x(), Option9->y());
  platform::growToChildren(Frame2);
}

// Second half of the set-up, meant to run once per window. Texts come first, then widths and
// stacking, then the face's height, and last the window's size and place, as each step uses the
// result of the one before.
void Form3::Form_Load() {
  showTutorialMenu(false);
  // Takes back one override cursor, such as a wait cursor set before the guide came up. Qt does
  // nothing when none is set.
  QGuiApplication::restoreOverrideCursor();
  const platform::RunState &rt = platform::rt();
  setWindowTitle(rt.Edition == platform::Kestrun ? "Kestrun 2004" : "Kestrun");
  Label1->setText(QString(rt.Edition == platform::Kestrun ? "Kestrun" : "Pellory") + KestrunTrouble);
  // Both frames were built at 0, 0; this insets them by 120 twips, or 8 pixels at 15 twips to a
  // pixel. It comes before their bottom edges are measured below.
  platform::moveTwips(Frame1, 120, 120);
  platform::moveTwips(Frame2, 120, 120);
  for (QRadioButton *o : {Option1, Option3, Option2, option5}) platform::widenToText(o);
  // Has to follow the setting of Label1's text, as an empty label would claim too little room and
  // the options would sit too high.
  platform::stackToFit({Label1, Option1, Option3, Option2, option5, Command1});
  // Every face fits the window.
  const int faceHeight =
      std::max({Frame1->geometry().bottom(), Frame2->geometry().bottom(), Command1->geometry().bottom()}) + 8;
  // Grows the face but never shrinks it. If the lowest of the three bottoms is at 380, faceHeight
  // is 388 and a face of 309 becomes 388; with a lowest bottom of 290 it stays at 309.
  Face->setFixedHeight(std::max(Face->height(), faceHeight));
  adjustSize();
  // Needs the final size from adjustSize. On an available area of 1920 by 1040 at 0, 0, a 600 by
  // 400 window moves to 959 - 299 = 660 and 519 - 199 = 320. With no primary screen the window
  // stays where it is.
  if (QScreen *s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  QStringList lines;
  for (const char *line : SampleMessage) lines << QString::fromLatin1(line);
  // Appends and does not replace, so a second Form_Load on the same window would put the sample in
  // twice.
  Text1->appendPlainText(lines.join('\n'));
  Text1->moveCursor(QTextCursor::Start); // the reader scrolls down to the header
}

void Form3::showTutorialMenu(bool shown) {
  menuBar()->setVisible(shown);
  // Face has a fixed size and the menu bar sits outside it, so the window itself must grow or
  // shrink by the bar's height.
  adjustSize();
}

// Cancel ends the whole program, not just this window.
void Form3::Command1_Click() { platform::endProgram(); }

// Hands the encoded file to a separate program in the program's own directory. If that cannot be
// started, a message says so and the guide stays usable.
void Form3::Option1_Click() {
  const platform::RunState &rt = platform::rt();
  if (!platform::launcher().startProgram(rt.ProgramDir + "/murvane", {rt.EncodedFilePath}))
    platform::showMessage("The quoted-printable program could not be started.");
  // Moves the check mark to the hidden option, which clears Option1 without raising another click.
  Option4->setChecked(true);
}

void Form3::Option2_Click() {
  if (!platform::openInTextEditor(platform::rt().EncodedFilePath)) platform::showMessage(platform::NoTextEditorText);
  Option4->setChecked(true);
  // Nothing disables option5 again, so it stays available for as long as this window lives.
  option5->setEnabled(true);
}

// Opens the lesson. Within the guide, sav_Click is the one handler that hides Frame1 again, once
// the practice text passes its check.
void Form3::Option3_Click() {
  showTutorialMenu(true);
  Frame1->show();
  Frame1->raise();
  Option4->setChecked(true);
}

// Uses clearOption where the first three options use Option4, so the main group is left with
// nothing checked. Frame2 is raised to lie above everything else on Face.
void Form3::option5_Click() {
  clearOption(option5);
  Frame2->show();
  Frame2->raise();
}

// One of the four wrong answers in the lesson, with Save as..., Print and End. Each explains
// itself and changes nothing, so the reader can go on trying; even End leaves the program running.
void Form3::ope_Click() {
  platform::showMessage("   No, clicking this would open a new file, you want to save changes in an existing file.");
}

void Form3::sav_Click() {
  platform::showMessage(
      "   Very good, this is what you are supposed to click. Do it just like that in the text editor. If it says "
      "saving "
      "it as a text file will lose all formatting, do you want to do that, say yes, that is the way you want to save "
      "it, as a simple text based file. Simply retry decoding the file again after saving it and it should decode "
      "fine.");
  // Judges the text as it now stands in the box; no file is written. On success the main face
  // returns. Otherwise the lesson stays open with the reader's edits in place, so the next Save
  // judges the corrected text.
  if (codec::tutorialSaveDone(Text1->toPlainText())) {
    Frame1->hide();
    showTutorialMenu(false);
    return;
  }
  platform::showMessage("You did not delete all the lines just above the first line that says Content-Type:, try doing "
                        "that now for practice.");
}

void Form3::sava_Click() {
  platform::showMessage("   Clicking this could work, but it would be much easier to click Save, try that now.");
}

void Form3::prnt_Click() {
  platform::showMessage("   No, clicking this would print the file, this has nothing to do with saving changes to an "
                        "existing file.");
}

void Form3::edd_Click() {
  platform::showMessage(
      "   You could click this and the text editor should prompt you to save any changes, to which you should say OK "
      "(you would need to have changed it somehow to get that message though). Try clicking Save instead.");
}

// Gives advice only: the encoded file is neither read nor changed, and the program ends after the
// last message.
void Form3::Option6_Click() {
  clearOption(Option6);
  platform::showMessage(
      "    If this is what you saw, boxes and or weird characters, the file was most likely a binary file, or in other "
      "words a file that is not an encoded file. Almost without exception, encoded files have many lines all the same "
      "length and/or ar normal letters, numbers, and punctuation marks as these are the only types of characters the "
      "internet can handle.");
  platform::showMessage(
      "    If there were characters that show up as boxes or bizarre characters, the file is already decoded but may "
      "not have been named correctly. You can try renaming it to be the type of file it was supposed to be if it does "
      "not have an extension to it (extensions are the 3 letters after a period at the end of a file's name).");
  platform::showMessage(
      "    If the file does have a period toward the end of the files name, and will not run it may be that you do not "
      "have a program to open that sort of file, or you have an older version a program to read that type of file. "
      "For example some files that end in .DOC require a newer version of a Word processor to be read if it was "
      "created with a newer version of that Word processor than the one on your computer.");
  platform::endProgram();
}

void Form3::Option7_Click() {
  clearOption(Option7);
  platform::showMessage(
      "   On some occassions people have reported getting MIME encoded files without the header info at the top to say "
      "what type of file it is or what it should be saved as. Sometimes these files can be decoded, sometimes they "
      "need to have such information added at the top of the file to decode properly.");
  // The question refers back to the message above, so the two must stay in this order. Any answer
  // but Yes leaves Frame2 open with the option already cleared, ready for another choice.
  if (platform::askYesNo(
          "    Answer this question based on the previous Window's message. If you did not read it or are unsure, "
          "click NO now. Did you look at the file you are trying to decode in a text editor, and did you see that it "
          "was an encoded file with regular letters and numbers and no boxes and no weird symbols, and it had many "
          "lines all the same lenght with no words above the lines which were all the same lenght (if there were "
          "words above the lines all the same length click NO, and then CANCEL, and then read the HOW TO TELL IF IT "
          "CAN BE DECODED OR NOT), and would you like to now have it reformatted into a regular type of encoded file?",
          "Was this what you saw?"))
    otherfom();
}

// Same course as Option7_Click, explanation first and then the question, but a Yes leads to the
// repair that breaks lines at the br tags.
void Form3::Option8_Click() {
  clearOption(Option8);
  platform::showMessage(
      "   In some rare instances I have seen HTML encoded files without line breaks. They use <BR>, the HTML term for "
      "start a new line. Usually these are added in addition to, rather than instead of, the traditional line return "
      "symbol which tells programs to start a new line. If after looking at it in a text editor if you saw all regular "
      "letters and numbers, no boxes or weird symbols, and a seemingly endless long line with letters and numbers with "
      "<BR> every 60 or 70 characters or so, this program can reformat this file to look and decode normally. If this "
      "is not what you saw do not choose this option.");
  if (platform::askYesNo(
          "    Answer this question based on the previous Window's message. If you did not read it or are unsure, "
          "click NO now. Did you look at the file you are trying to decode in a text editor, did you see that it was "
          "an encoded file with regular letters and numbers and no boxes and no weird symbols, and had a really really "
          "long continuous line with <BR> every 60 or 70 characters or so, and would you like to now have it "
          "reformatted into a regular type of encoded file?",
          "Was this what you saw?"))
    refom();
}

void Form3::Option9_Click() {
  clearOption(Option9);
  platform::showMessage(
      "    If what you saw matches none of these descriptions, please send us an e-mail that describes what the file "
      "looks like in a text editor and what kind of file it should decode to. Reports like these have made this "
      "program grow into what it is today. Whatever your problem might be, it most likely can be solved with help, "
      "which is what we do.");
  platform::endProgram();
}

// Returns to the main face, which was covered and not hidden, so hiding Frame2 is enough. Option10
// is cleared first, or it would still be marked the next time the frame opens.
void Form3::Option10_Click() {
  clearOption(Option10);
  clearOption(option5);
  Frame2->hide();
}

// Supplies the two things in which the repairs differ: the middle part of the announcement and the
// function that writes the new file.
void Form3::refom() {
  repairWith(" and change the <br> symbols into normal line returns, and will save the file as ",
             codec::writeBreaksAtBr);
}

void Form3::otherfom() {
  repairWith(" and change it to add a standard MIM header info at the top of the file. It will save the file as ",
             codec::writeTempHeader);
}

// Common course of both repairs: announce, refuse a file that already bears the target name,
// write, report, end the program. The writer takes the source path first and the target second,
// and returns false on failure.
void Form3::repairWith(const QString &middle, bool (*write)(const QString &, const QString &)) {
  const QString encoded = platform::rt().EncodedFilePath;
  platform::showMessage(codec::repairAnnouncement(encoded, middle));
  // Must come before the write: with a source already named new.mim, the repair would be reading
  // from and writing to the same file.
  if (codec::isGuideRepairTarget(encoded)) {
    platform::showMessage("File name is already new.mim. File must be renamed in order to proceed. If you have done "
                          "this action once before on this file, doing so again will not help.");
    platform::endProgram();
    // Keeps the write below from running should endProgram come back here, for instance after
    // merely asking the event loop to stop.
    return;
  }
  if (!write(encoded, codec::guideRepairTarget(encoded))) {
    // Cuts the 7 characters of new.mim off the target to name its directory: /home/u/new.mim
    // becomes /home/u/. Another target name would need another count.
    platform::showMessage("new.mim could not be written in " + codec::guideRepairTarget(encoded).chopped(7) +
                          ". Nothing was changed.");
    // Unlike the other ways out, a failed write leaves the guide open, so the reader can choose
    // again.
    return;
  }
  platform::showMessage(codec::repairFinished(encoded));
  // Recognises the header repair by its function pointer, as only that one needs the note on the
  // name TEMP. Passing a wrapper around writeTempHeader would silently drop the note.
  if (write == codec::writeTempHeader)
    platform::showMessage(
        "    Since the file previous did not decode without the header info and I cannot possibly anticipate every "
        "type of file this file could possibly be, the header info was set to call the file inside of NEW.MIM, the "
        "file Pellory should create after running it again, this time to decode NEW.MIM, that new file created AFTER "
        "you decode NEW.MIM should now be created to be called TEMP. If you know what type of file it is supposed to "
        "be you can rename it so your computer will know what to do with it. If it is a document rename it TEMP.DOC "
        "or ANYTHING.DOC. If it is supposed to be an .xls file, rename it to end with .xls, and so on. The program "
        "does check to see if it is a picture file though, so if it is, the program should recognize it after "
        "decoding it and rename it properly for you automatically upon opening it.");
  platform::endProgram();
}
