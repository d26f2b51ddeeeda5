/*
 * Builds the main window from controls at fixed twip positions, routes their signals and mouse
 * events to the handlers, and holds the shared operations through which the window's state is
 * changed. The panels are overlapping children of one surface, built once at construction and then
 * shown, hidden and raised as the work moves on. Label texts serve as state too: Label3 holds the
 * current file and Label4 the wizard's step. Around a decode, SnapshotDirectory() comes first,
 * then ListNewFiles(), then ShowDecodedFiles() for a name to be listed.
 */
#include "shell/swit.h"

#include "archive/archive_names.h"
#include "archive/create_wizard.h"
#include "archive/zip_layer.h"
#include "platform/dialogs.h"
#include "platform/file_helpers.h"
#include "platform/one_window.h"
#include "platform/runtime.h"
#include "platform/text_fit.h"
#include "platform/units.h"
#include "platform/wrapped_caption.h"
#include "shell/artwork.h"
#include "shell/decoded_rows.h"
#include "shell/form_controls.h"
#include "shell/main_options.h"
#include "shell/procedures.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

using platform::placeTwips;
using platform::twipsToPixels;
using shell::makeButton;
using shell::makeLabel;
using shell::setBackground;
using shell::setForeground;

namespace {

// Qt makes radio buttons under one parent exclude one another by default, so the parent passed
// here also decides which options form one choice. Position and size are in twips.
QRadioButton *option(QWidget *parent, const QString &text, int l, int t, int w, int h) {
  auto *o = new QRadioButton(text, parent);
  placeTwips(o, l, t, w, h);
  return o;
}

// The window's surface: its background picture.
class Surface : public QWidget {
public:
  using QWidget::QWidget;

protected:
  // The picture is kept between paints and made again when the widget's size differs from it. The
  // image starts out null with size 0 x 0, so the first paint of a visible surface makes it.
  void paintEvent(QPaintEvent *) override {
    if (background_.size() != size()) background_ = shell::artwork::windowBackground(size());
    QPainter(this).drawImage(0, 0, background_);
  }

private:
  QImage background_;
};

// Option captions and main menu texts of the window as designed, before start-up applies the
// edition.
const char *const kDesignCaptions[7] = {"",
                                        "Select/Open a ZIP or HTX file",
                                        "Create a compressed file (zip, htx)",
                                        "View contents of the file",
                                        "Help",
                                        "Cancel",
                                        "Other programs preview"};

// The ZIP layer's progress goes to the main window's bar, over its whole width, unless a test
// has set its own hook.
void linkZipProgress() {
  // A hook that is already set is kept, so calling this again for a later window changes nothing.
  // The function set here captures no window and looks it up at each call, which lets it outlive
  // the window.
  auto &links = archive::zipLinks();
  if (links.SetMainProgress) return;
  links.SetMainProgress = [](double fraction) {
    // instance() would create a window if there were none, so progress that arrives while no
    // window is loaded is dropped first.
    if (!swit::loaded()) return;
    swit *w = swit::instance();
    w->SetMainProgress(fraction, platform::pixelsToTwips(w->Picture5->width()), true);
  };
}

} // namespace

swit *swit::instance() { return platform::oneWindow<swit>().instance(); }

swit *swit::loaded() { return platform::oneWindow<swit>().loaded(); }

void swit::unload() { platform::oneWindow<swit>().unload(); }

swit::swit(QWidget *parent) : QWidget(parent) {
  platform::oneWindow<swit>().keep(this);
  linkZipProgress();
  setObjectName("swit");
  setWindowTitle("Larkfen 2002");
  setWindowIcon(QIcon(QPixmap::fromImage(shell::artwork::programIcon(QSize(64, 64)))));
  // The bold font is set before any child exists, so the controls inherit it. Fonts copied from
  // font() further down are therefore bold, and the ones meant to be light have to call
  // setBold(false).
  QFont f = platform::formFont(font());
  f.setBold(true);
  setFont(f);
  setBackground(this, 0xC0C0C0);
  // Without tracking, Qt sends moves only while a button is held, and highlights would not follow
  // a free pointer. The setting is not inherited, so the children that take part turn it on
  // themselves.
  setMouseTracking(true);
  // The order matters: wire() dereferences the menus and controls that the two build steps create,
  // and the layout in Form_Resize() comes after them.
  buildMenus();
  buildControls();
  wire();
  Form_Resize();
}

swit::~swit() = default;

void swit::buildMenus() {
  menuBar = new QMenuBar(this);
  // Keeps the bar inside the window on platforms with a shared system menu bar. resizeEvent()
  // gives it the top strip and starts the surface below it.
  menuBar->setNativeMenuBar(false);
  auto item = [](QMenu *m, const QString &text, const QKeySequence &key = {}) {
    QAction *a = m->addAction(text);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
  };
  auto separator = [](QMenu *m) { return m->addSeparator(); };

  fifi = menuBar->addMenu("File");
  ope = item(fifi, "Select a ZIP or HTX file to &open or view", QKeySequence("Ctrl+O"));
  kdw = separator(fifi);
  mpics = item(fifi, "Open a picture (Jpeg, Bmp, etc) or a set of pictures (.PICS file) into the built-in multi-viewer",
               QKeySequence("F2"));
  ofpl = item(fifi, "Open a Favorite Pictures List into the built-in multi-viewer");
  dki = separator(fifi);
  crzip = item(fifi, "&Create a new ZIP or HTX file", QKeySequence("Ctrl+C"));
  szi = separator(fifi);
  exi = item(fifi, "E&xit this program", QKeySequence("F4"));

  tutu = menuBar->addMenu("&Tutorial");
  intro = item(tutu, "Introduction to this progam");
  dka = separator(tutu);
  hito = item(tutu, "How to decode other types of files");
  hito->setVisible(false);
  disz = separator(tutu);
  disz->setVisible(false);
  huse = item(tutu, "How to use this program");

  xpmen = menuBar->addMenu("XP");
  xpth = item(xpmen, "Use WinXP theme sizing (WinXP theme users click if not checked)");
  xpth->setCheckable(true);

  hel = menuBar->addMenu("&Help");
  rdhlp = item(hel, "Read the help file (click here)", QKeySequence("F1"));
  ski = separator(hel);
  ski->setVisible(false);
  hyto = item(hel, "How to decode other types of files");
  hyto->setVisible(false);
  kss = separator(hel);
  mkzipdef = item(hel, "Make this program the default program for ZIP files");
  reged = item(hel, "Add/edit default settings for other types of files or programs");
  ks = separator(hel);
  abzip = item(hel, "About Larkfen 2003...");
}

void swit::buildControls() {
  // The leading :: is needed because inside the class the member Surface hides the type of the
  // same name.
  Surface = new ::Surface(this);
  Surface->setMouseTracking(true);
  QWidget *s = Surface;

  // Option panel.
  Picture1 = new shell::PictureBox(s);
  Picture1->setBackColor(0x000000);
  placeTwips(Picture1, 240, 240, 3615, 2174);
  Picture1->setMouseTracking(true);

  Label3 = new platform::EndShownLabel(Picture1); // a long path shows its end, the file's name
  Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  placeTwips(Label3, 0, 0, 3495, 195);
  setForeground(Label3, 0x00FF00);

  QFont title = font();
  title.setFamily("Serif");
  title.setPointSize(16);
  title.setBold(true);
  // The shadow is the same text moved 30 twips right and down: the title lies at 360, 180 and its
  // shadow at 390, 210.
  for (int i = 0; i < 2; ++i) {
    // (1) is the shadow, (0) lies on it.
    const int off = i == 1 ? 30 : 0;
    Label7[i] = makeLabel(Picture1, "Larkfen 2002", 360 + off, 180 + off, 2895, 435, Qt::AlignCenter);
    Label7[i]->setFont(title);
    setForeground(Label7[i], i == 1 ? 0x404040 : 0x40C0FF);
  }
  for (int i = 0; i < 2; ++i) {
    const int off = i == 1 ? 30 : 0;
    Label15[i] = makeLabel(Picture1, "Kestrun 2004", 360 + off, 180 + off, 2895, 435, Qt::AlignCenter);
    Label15[i]->setFont(title);
    setForeground(Label15[i], i == 1 ? 0x004080 : 0x40C0FF);
    if (i == 1) setBackground(Label15[i], 0x000000); // covers the edition titles beneath
    Label15[i]->hide();
  }
  // Siblings made later lie on top, so after the loops each shadow is above its own title. These
  // raises give the order from the bottom Label7[1], Label7[0], Label15[1], Label15[0]. Each title
  // then lies on its shadow, and showing the Label15 pair covers the Label7 pair.
  Label7[0]->raise();
  Label15[1]->raise();
  Label15[0]->raise();
  Label8 = makeLabel(Picture1, "(Formerly known as Quillon) ", 360, 600, 2895, 195, Qt::AlignCenter);
  QFont small = font();
  small.setPointSizeF(6.75);
  small.setBold(false);
  Label8->setFont(small);
  setForeground(Label8, 0x808080);
  Label8->setMouseTracking(true);

  // The desktop's sans is wider than the font the captions were laid out for.
  QFont captionFont = font();
  captionFont.setStretch(80);
  // The buttons have different parents, Picture1 for the six options and the surface for Option1,
  // so Qt's exclusion among siblings would not link them. The group does, and
  // ClearOptionSelection() depends on it.
  OptGroup = new QButtonGroup(this);
  for (int i = 1; i <= 6; ++i) {
    // Rows are 200 twips apart and 195 high: row 1 starts at 780, row 4 at 1380 and row 6 at 1780.
    const int top = 780 + (i - 1) * 200;
    Opt[i] = option(Picture1, QString(), 600, top, 225, 195);
    setBackground(Opt[i], 0x000000);
    setForeground(Opt[i], shell::kOptionColours[i].base);
    Opt[i]->setMouseTracking(true);
    Opt[i]->setCursor(Qt::PointingHandCursor);
    OptGroup->addButton(Opt[i], i);
    // Beside the picture buttons (rows 4 and 5) a caption stops short of them.
    const int width = i == 4 || i == 5 ? 2220 : 2745;
    // The short captions end at 840 + 2220 = 3060, just left of Image1 at 3090. The others end at
    // 3585, inside the panel's width of 3615.
    apt[i] = makeLabel(Picture1, kDesignCaptions[i], 840, top, width, 195, Qt::AlignLeft | Qt::AlignVCenter);
    apt[i]->setFont(captionFont);
    apt[i]->setMouseTracking(true);
    apt[i]->setCursor(Qt::PointingHandCursor);
  }
  Option1 = option(s, QString(), 6000, 6000, 200, 200);
  OptGroup->addButton(Option1, 0);
  // Gives the captions their resting colours, which are read from the option buttons, so it has to
  // follow the loop that creates and colours both.
  ResetOptionHighlights();

  Image2 = makeLabel(Picture1, QString(), 120, 1440, 420, 300);
  Image2->setPixmap(QPixmap::fromImage(shell::artwork::viewerButtonPicture(Image2->size())));
  Image2->setToolTip("Picture viewer");
  Image1 = makeLabel(Picture1, QString(), 3090, 1440, 300, 300);
  Image1->setPixmap(QPixmap::fromImage(shell::artwork::favouritesButtonPicture(Image1->size())));
  Image1->setToolTip("Favorite picture lists");

  // Progress bar: a picture with a black cover moved right as work proceeds.
  Picture5 = new shell::PictureBox(Picture1);
  platform::moveTwips(Picture5, 0, 2040);
  Picture5->setPicture(shell::artwork::progressPicture(QSize(twipsToPixels(3615), twipsToPixels(120))), true);
  Picture6 = new shell::PictureBox(Picture5);
  Picture6->setBackColor(0x000000);
  // The cover is a child of the bar and as large as it, so whatever is moved past the right edge
  // is clipped. The picture shows to the left of the cover, here for the first 1200 twips.
  Picture6->setGeometry(twipsToPixels(1200), 0, Picture5->width(), Picture5->height());
  Picture5->hide();

  Label1 = makeLabel(s, "Options:", 5000, 600, 900, 195);
  Label5 = makeLabel(s, QString(), 0, 30, 4095, 195, Qt::AlignHCenter | Qt::AlignTop);
  setForeground(Label5, 0xFF0000);
  Label13 = makeLabel(s, QString(), 3480, 30, 540, 195, Qt::AlignRight | Qt::AlignTop);

  // Decoded-files panel.
  Picture2 = new shell::PictureBox(s);
  Picture2->setBackColor(0xC0C0C0);
  placeTwips(Picture2, 360, 360, 3330, 1935);
  List3 = new QListWidget(Picture2);
  placeTwips(List3, 180, 120, 2895, 645);
  // The desktop's sans needs three lines for the hint: the label is taller and the buttons sit
  // lower, all inside the panel.
  Label16 = makeLabel(Picture2, "You can double click on a file above to run/load it or click below to end.", 180, 840,
                      2775, 585, Qt::AlignHCenter | Qt::AlignTop);
  Label16->setWordWrap(true);
  Command6 = makeButton(Picture2, "Help", 120, 1425, 855, 255);
  Command5 = makeButton(Picture2, "Rename", 960, 1425, 1335, 255);
  Command4 = makeButton(Picture2, "Exit", 2280, 1425, 855, 255);
  Command7 = makeButton(Picture2, "Erase file", 120, 1665, 1215, 255);
  Command8 = makeButton(Picture2, "Virus check file", 1320, 1665, 1815, 255);
  Picture2->hide();

  // Create panel.
  Picture4 = new shell::PictureBox(s);
  Picture4->setBackColor(0xC0C0C0);
  // The same rectangle as the option panel Picture1, so raising this panel hides the options
  // completely.
  placeTwips(Picture4, 240, 240, 3615, 2174);
  // The desktop's sans is wider than the font the panel was laid out for.
  QFont panelFont = font();
  panelFont.setStretch(85);
  // Set before the panel's children are made, so that they inherit the narrower font. The title,
  // "- or -" and note fonts below are variations of it.
  Picture4->setFont(panelFont);
  Label2 = makeLabel(Picture4, QString(), 120, 0, 3345, 240); // under the choices' frame while it is shown
  QFont wizardTitle = Label2->font();
  wizardTitle.setItalic(true);
  wizardTitle.setUnderline(true);
  Label2->setFont(wizardTitle);
  Label4 = makeLabel(Picture4, QString(), 240, 240, 3135, 450); // two lines of the desktop font, above the steps
  Label4->setWordWrap(true);
  Frame1 = new QFrame(Picture4);
  placeTwips(Frame1, 90, 0, 3375, 2055);
  Frame1->setFrameShape(QFrame::Box);
  // The choices cover the first step's controls beneath them.
  setBackground(Frame1, 0xC0C0C0);
  Opti[1] = option(Frame1, "Create a regular ZIP file", 150, 240, 3075, 195);
  // The options end where the second frame does, so that it covers them whole.
  Opti[2] = option(Frame1, "Create a PICS or HTX file of pictures and/or html documents", 150, 600, 3105, 480);
  Opti[5] = option(Frame1, "Create an encoded file (mim,etc.)", 150, 1080, 3200, 255);
  Opti[5]->hide();
  Opti[3] = option(Frame1, "Explain to me these 2 options ", 150, 1380, 3075, 255);
  Opti[4] = option(Frame1, "Cancel", 1080, 1680, 1455, 255);
  Label14 = makeLabel(Frame1, "- or -", 1440, 435, 600, 165);
  QFont orFont = panelFont;
  orFont.setPointSizeF(6.75);
  orFont.setBold(false);
  Label14->setFont(orFont); // between the first two options
  // A child of Frame1, so it can be visible only while Frame1 is. Having a parent of its own also
  // keeps its radio buttons a separate choice from the Opti buttons.
  Frame2 = new QFrame(Frame1);
  placeTwips(Frame2, 120, 120, 3135, 1815);
  Frame2->setFrameShape(QFrame::Box);
  Frame2->setAutoFillBackground(true);
  // Entry 3 is a filler, as there is no Option2[3]. The heights below fit these tops: 120 + 285 =
  // 405 ends before 420, 420 + 405 = 825 before 840, 840 + 465 = 1305 before 1320, and 1320 + 240
  // = 1560 is where the Cancel option starts.
  const int option2Top[5] = {120, 420, 840, 0, 1320};
  // Each as tall as the room down to the next one, so that a long caption takes two lines.
  const int option2Height[5] = {285, 405, 465, 0, 240};
  // The encode choices as designed: the edition that opens the panel on them finds them captioned.
  for (int i : {0, 1, 2, 4})
    Option2[i] = option(Frame2, archive::encodeChoiceCaptions()[i], 120, option2Top[i], 2990, option2Height[i]);
  Option4 = option(Frame2, "Cancel", 2040, 1560, 1000, 195);
  Frame2->hide();
  // Controls of the wizard's later steps wait outside the panel's visible area.
  Dir1 = new platform::DirListBox(Picture4);
  // An x of 4000 is past the panel's width of 3615, so the control is clipped away until it is
  // moved. ShowCreatePanel() brings Dir1 and Drive1 to x 120.
  placeTwips(Dir1, 4000, 700, 2535, 930);
  Drive1 = new platform::DriveListBox(Picture4);
  placeTwips(Drive1, 4000, 1720, 2535, 315);
  Label6 = makeLabel(Picture4, "Name of file:", 4000, 0, 1200, 195);
  Text2 = new QLineEdit(Picture4);
  placeTwips(Text2, 4000, 300, 2175, 285);
  Label9 = makeLabel(Picture4, "Password?", 4000, 700, 1000, 195);
  Text3 = new QLineEdit(Picture4);
  Text3->setEchoMode(QLineEdit::Password);
  placeTwips(Text3, 4000, 1000, 2175, 285);
  Label10 = makeLabel(Picture4, "(Note: if you choose a password you'll need to know it to open the file)", 4000, 1400,
                      1800, 600);
  Label10->setWordWrap(true);
  Label11 = makeLabel(Picture4, "Password is optional, leaving it blank is o.k.", 4000, 2200, 3240, 195);
  QFont note = panelFont;
  note.setBold(false);
  Label10->setFont(note);
  Label11->setFont(note);
  List1 = new QListView(Picture4);
  placeTwips(List1, 4000, 3000, 3135, 840);
  // Both list views read this one member model and differ in the column shown, so a row number
  // means the same file in either. The views do not own the model.
  List1->setModel(&FilesToCompress);
  List1->setModelColumn(archive::CompressList::NameColumn);
  List2 = new QListView(s);
  placeTwips(List2, 6000, 3000, 1000, 500);
  List2->setModel(&FilesToCompress);
  List2->setModelColumn(archive::CompressList::PathColumn);
  List2->hide();
  Label12 = makeLabel(Picture4, QString(), 4000, 3000, 1500, 195);
  Command3 = makeButton(Picture4, "Add to this list", 4000, 3000, 1505, 375);
  Command1 = makeButton(Picture4, "Next >", 2760, 960, 680, 375);
  Command2 = makeButton(Picture4, "Cancel", 2760, 1680, 680, 375);
  Picture4->hide();

  Text1 = new QLineEdit(s);
  placeTwips(Text1, 6000, 6000, 1000, 285);

  // Splash picture, on top of everything at first.
  Picture3 = new shell::PictureBox(s);
  Picture3->setPicture(shell::artwork::splashPicture(QSize(twipsToPixels(4060), twipsToPixels(2625))), true);
  Picture3->raise();

  Timer2 = new QTimer(this);
  // Setting an interval does not start a timer. Both are started at the end of wire(), once their
  // handlers are connected.
  Timer2->setInterval(10);
  Timer22 = new QTimer(this);
  Timer22->setInterval(3000);
}

void swit::wire() {
  for (int i = 1; i <= 6; ++i) {
    // clicked is emitted for the user's action and not for setChecked(), so code can change the
    // selection, as ClearOptionSelection() does, without running the option.
    connect(Opt[i], &QRadioButton::clicked, this, [this, i] { Opt_Click(i); });
    Opt[i]->installEventFilter(this);
    apt[i]->installEventFilter(this);
  }
  for (QWidget *w : {static_cast<QWidget *>(Picture1), static_cast<QWidget *>(Label8), Surface,
                     static_cast<QWidget *>(Image1), static_cast<QWidget *>(Image2)})
    w->installEventFilter(this);

  // The three menu entries run the same dispatcher as the options, so a change to option 1, 2 or 4
  // changes its menu entry too.
  connect(ope, &QAction::triggered, this, [this] { Opt_Click(1); });
  connect(crzip, &QAction::triggered, this, [this] { Opt_Click(2); });
  connect(abzip, &QAction::triggered, this, [this] { Opt_Click(4); });
  connect(mpics, &QAction::triggered, this, [this] { mpics_Click(); });
  connect(ofpl, &QAction::triggered, this, [this] { ofpl_Click(); });
  connect(exi, &QAction::triggered, this, [this] { exi_Click(); });
  connect(intro, &QAction::triggered, this, [this] { intro_Click(); });
  connect(hito, &QAction::triggered, this, [this] { hito_Click(); });
  connect(huse, &QAction::triggered, this, [this] { huse_Click(); });
  // Qt has already toggled a checkable action when triggered arrives. Toggling it back lets
  // xpth_Click() start from the state before the click; without this the handler would see the
  // opposite one.
  connect(xpth, &QAction::triggered, this, [this] {
    // The handler sets the check mark itself.
    xpth->setChecked(!xpth->isChecked());
    xpth_Click();
  });
  connect(rdhlp, &QAction::triggered, this, [this] { rdhlp_Click(); });
  connect(hyto, &QAction::triggered, this, [this] { hyto_Click(); });
  connect(mkzipdef, &QAction::triggered, this, [this] { mkzipdef_Click(); });
  connect(reged, &QAction::triggered, this, [this] { reged_Click(); });

  connect(List3, &QListWidget::itemDoubleClicked, this, [this] { List3_DblClick(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
  connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
  connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });

  for (int i = 1; i <= 5; ++i) connect(Opti[i], &QRadioButton::clicked, this, [this, i] { Opti_Click(i); });
  // Index 3 is left out because Option2[3] is never created and stays null.
  for (int i : {0, 1, 2, 4}) connect(Option2[i], &QRadioButton::clicked, this, [this, i] { Option2_Click(i); });
  connect(Option4, &QRadioButton::clicked, this, [this] { Option4_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  // Connected after the controls are built, so changes during construction do not run the wizard's
  // handlers.
  connect(Dir1, &platform::DirListBox::Change, this, [this] { Dir1_Change(); });
  connect(Drive1, &platform::DriveListBox::Change, this, [this] { Drive1_Change(); });
  connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });

  connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
  connect(Timer22, &QTimer::timeout, this, [this] { Timer22_Timer(); });
  Timer2->start();
  Timer22->start();
}

// Returning true ends an event here, while false lets the watched widget have it as well. Moves
// drive the highlights; presses and releases matter for the left button alone.
bool swit::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseMove) {
    // Handled here, so that the move does not reach the panel beneath as well.
    for (int i = 1; i <= 6; ++i)
      if (watched == Opt[i] || watched == apt[i]) {
        Opt_MouseMove(i);
        // A caption has no use for moves, so they end here. A radio button still gets them while a
        // mouse button is held, because it follows the pointer during a press to show whether
        // letting go would count as a click.
        return watched == apt[i] || static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton;
      }
    if (watched == Picture1) Picture1_MouseMove();
    else if (watched == Label8) Label8_MouseMove();
    else if (watched == Surface) Form_MouseMove();
    else return false;
    return true;
  }
  const bool left = (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) &&
                    static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
  // Labels have no click signal, so letting go of the left button over a caption's label stands in
  // for one. The picture buttons have separate handlers for press and release, and their events go
  // on to the label afterwards.
  if (left && type == QEvent::MouseButtonRelease) {
    for (int i = 1; i <= 6; ++i)
      if (watched == apt[i]) {
        apt_Click(i);
        return true;
      }
    if (watched == Image1) Image1_MouseUp();
    if (watched == Image2) Image2_MouseUp();
  } else if (left) {
    if (watched == Image1) Image1_MouseDown();
    if (watched == Image2) Image2_MouseDown();
  }
  return QWidget::eventFilter(watched, event);
}

void swit::mouseMoveEvent(QMouseEvent *event) {
  Form_MouseMove();
  QWidget::mouseMoveEvent(event);
}

void swit::closeEvent(QCloseEvent *event) {
  event->accept();
  shell::UnloadMainWindow();
}

void swit::resizeEvent(QResizeEvent *event) {
  // The surface gets what the menu bar leaves: in a window 400 x 300 with a bar 24 high it starts
  // at y = 24 and is 276 high. Positions of controls on the surface thus count from below the
  // menu. Form_Resize() runs last, when both have their new geometry.
  const int menuHeight = menuBar->sizeHint().height();
  menuBar->setGeometry(0, 0, width(), menuHeight);
  Surface->setGeometry(0, menuHeight, width(), height() - menuHeight);
  QWidget::resizeEvent(event);
  Form_Resize();
}

// ---- Shared operations ----

bool swit::SetCurrentFile(const QString &folder, const QString &fileName) {
  // The two parts are joined as they are, so folder has to end with a separator: "/data/" and
  // "a.zip" give "/data/a.zip". The label is set before the check and cleared again if the file is
  // refused.
  Label3->setText(folder + fileName);
  const QFileInfo fi(folder + fileName);
  // Only a file that exists and has zero bytes is refused. A path that does not exist is accepted,
  // so true does not promise that the file can be opened.
  if (!fi.exists() || fi.size() != 0) {
    apt[1]->setText("Decode/open " + fileName);
    apt[2]->setText("Virus Scan " + fileName);
    // The third option is offered for archives alone, and the file's name decides that, not its
    // contents.
    const bool archive = archive::isArchiveName(fileName);
    apt[3]->setVisible(archive);
    Opt[3]->setVisible(archive);
    apt[3]->setText("View contents of the file");
    return true;
  }
  platform::showMessage("This file has no contents");
  Label3->clear();
  return false;
}

void swit::ClearCurrentFile() { Label3->clear(); }

QString swit::GetCurrentFilePath() const {
  // A long path is shown as its file name alone; the path is then the current file's.
  const auto &rt = platform::rt();
  // With "a.zip" shown, the same name in CurrentFileName and "/data" in CurrentFileDir, the result
  // is the two joined. Text with a slash is returned unchanged, as is a bare name that does not
  // match, and an empty label gives an empty string.
  const QString shown = Label3->text();
  if (!shown.isEmpty() && !shown.contains('/') && shown == rt.CurrentFileName && !rt.CurrentFileDir.isEmpty())
    return platform::joinPath(rt.CurrentFileDir, shown);
  return shown;
}

void swit::ResetMainOptions() {
  // Undoes what SetCurrentFile() did: the captions lose the file's name, the current file is
  // forgotten and the archive option is hidden.
  apt[1]->setText("Select/Open/View a file");
  apt[2]->setText("Create compressed or encoded file");
  Label3->clear();
  apt[3]->hide();
  Opt[3]->hide();
}

void swit::ShowMainWindow() { show(); }

void swit::HideMainWindow() { hide(); }

// An exclusive group does not let its checked button simply be unchecked. Checking the dummy
// button instead clears the six options, and no click handler runs.
void swit::ClearOptionSelection() { Option1->setChecked(true); }

void swit::SetMainProgress(double fraction, int spanTwips, bool showPercentage) {
  Picture5->show();
  // The cover's left edge moves to fraction times spanTwips: 0.25 of 3600 puts it at 900 twips. A
  // fraction of 1 with the bar's full width as the span uncovers the whole picture.
  Picture6->move(twipsToPixels(static_cast<int>(fraction * spanTwips)), 0);
  // repaint() draws at once, whereas update() would wait for the event loop, which long work may
  // not reach until it is done.
  Picture5->repaint();
  if (showPercentage) {
    const int percent = static_cast<int>(100 * fraction);
    // The percentage is cut, not rounded, so 0.999 shows as 99%. A value such as 1.05 gives 105
    // and leaves the previous text standing, though the cover still moves.
    if (percent < 101) {
      Label13->setText(QString::number(percent) + "%");
      Label13->repaint();
    }
  }
}

void swit::HideMainProgress() {
  Picture5->hide();
  Label13->clear();
}

void swit::SnapshotDirectory(const QString &folder) {
  // Both listings start out equal. Later File3 alone is read again, so File2 keeps the state from
  // before the decode; call this before anything is written to the folder.
  File2.Path = folder;
  File3.Path = folder;
  File2.Refresh();
  File3.Refresh();
}

QStringList swit::ListNewFiles() {
  // Fewer files than in the snapshot give an empty list without comparing names. Otherwise the
  // names are compared even if the counts are equal. File2 is left as it was, so a second call
  // compares with the same snapshot.
  File3.Refresh();
  if (File3.ListCount() < File2.ListCount()) {
    File3.Refresh();
    return {};
  }
  return shell::newNames(File2.names(), File3.names());
}

void swit::ShowDecodedFiles(const QString &fileName) {
  Picture5->hide();
  // The row keeps the folder its file was decoded into.
  auto *row = new QListWidgetItem(fileName, List3);
  // Stored with the row because File3.Path changes at the next SnapshotDirectory(), while rows
  // from earlier decodes may still be listed.
  row->setData(shell::DecodedFolderRole, File3.Path);
  // Buttons that erasing the last row disabled act again on the new rows.
  Command5->setEnabled(true);
  Command7->setEnabled(true);
  Command8->setEnabled(true);
  Picture2->hide();
  Picture2->show();
  Picture2->raise();
  // Showing a widget does not change the stacking order, so the decoded-files panel raised just
  // before stays on top of the option panel.
  Picture1->show();
}

void swit::AddFileToCompressList(const QString &fileName, const QString &fullPath) {
  FilesToCompress.append(fileName, fullPath);
}

// The text is also the wizard's state, since its first 8 characters name the step. A new text has
// to keep that beginning.
void swit::SetCreateWizardStep(const QString &stepText) { Label4->setText(stepText); }

void swit::ShowCreatePanel() {
  auto &rt = platform::rt();
  Frame1->show();
  Frame1->raise();
  platform::wrapCaption(Opti[2]); // two lines
  // "Step One" is exactly the 8 characters that identify the step; the words after it are free to
  // change.
  Label4->setText("Step One - Select a directory to create the new ZIP file in");
  Command1->setText("&Next >");
  rt.NewArchivesDir = rt.ProgramDir + "/New ZIP or HTX files";
  // Creates the folder and any parents that are missing, and does nothing if it is already there.
  // It comes before Dir1 is pointed at the folder.
  QDir().mkpath(rt.NewArchivesDir);
  Drive1->setDrive(rt.ProgramParentDir);
  // Set after the drive, so that the list is pointed at the new archives folder whatever choosing
  // the drive did to it.
  Dir1->setPath(rt.NewArchivesDir);
  // Moves the whole process's working directory, so relative paths are resolved in the chosen
  // folder from here on. An empty path leaves it alone.
  if (!Dir1->path().isEmpty()) QDir::setCurrent(Dir1->path());
  // Brings the folder and drive lists in from beyond the panel's right edge and puts the buttons
  // at their first-step places.
  placeTwips(Dir1, 120, 700, 2535, 930);
  placeTwips(Drive1, 120, 1720, 2535, 315);
  platform::moveTwips(Command1, 2760, 960);
  platform::moveTwips(Command2, 2760, 1680);
  Picture4->show();
  Picture4->raise();
  // The panel now covers the option panel where the stars are drawn, so the 10 ms timer would be
  // working for nothing visible.
  SetStarfieldRunning(false);
}

void swit::SetStarfieldRunning(bool on) {
  if (on) Timer2->start();
  else Timer2->stop();
}

void swit::ResetOptionHighlights() {
  // The resting colour is read from the option button's palette and not from a table, so
  // recolouring a button is enough to change its caption at the next reset.
  for (int i = 1; i <= 6; ++i)
    setForeground(apt[i], platform::bgrFromColor(Opt[i]->palette().color(QPalette::WindowText)));
}

void swit::Opt_MouseMove(int index) {
  // Resetting first keeps at most one caption highlighted when the pointer goes straight from one
  // row to the next.
  ResetOptionHighlights();
  if (index >= 1 && index <= 6) setForeground(apt[index], shell::kOptionColours[index].highlight);
}
