/*
 * Shows a fixed-size about window with titles, two links and stars that a timer moves over a black
 * drawing surface. The constructor builds the controls, connects them and starts the timer;
 * Form_Load then centres the window, fills in the texts of the running edition and spawns the
 * stars. Mouse events of the labels and the surface arrive in eventFilter, which hands them to the
 * handler of the control concerned, where links change colour or open their page.
 */
#include "shell/about_box.h"

#include "platform/launcher.h"
#include "platform/runtime.h"
#include "platform/units.h"
#include "shell/form_controls.h"
#include "shell/help.h"
#include "shell/procedures.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

namespace shell {

namespace {

// Becomes null by itself when the box is deleted, which closing it brings about through
// WA_DeleteOnClose.
QPointer<AboutBox> loaded;

// Colours are 0x00BBGGRR, so 0xFF8080 is a light blue. Each link has a resting colour and a
// brighter one for the pointer over it.
constexpr std::uint32_t kAbleColour = 0xFF8080, kAbleHotColour = 0xFFC0C0;
constexpr std::uint32_t kLinkColour = 0xC0C000, kLinkHotColour = 0xFFFF00;

QFont titleFont(const QFont &base, double points) {
  QFont f = base;
  f.setFamily("Sans Serif");
  f.setPointSizeF(points);
  f.setBold(true);
  return f;
}

void openPage(const QString &address) { platform::launcher().openDocument(address, "/"); }

} // namespace

AboutTexts aboutTexts(int edition) {
  // Starts from the default texts; each case replaces only what differs, and an edition without a
  // case keeps them all.
  AboutTexts t{"About Larkfen 2004", false, "Larkfen 2002", "(Formerly known as Quillon)", "Version 10.0"};
  switch (edition) {
  case platform::Kestrun:
    t.caption = "About Kestrun 2004";
    // The title can stay at its default here, since the large title covers it.
    t.showLabel15 = true;
    break;
  case platform::Pellory:
    t.caption = "About Pellory XP 2004";
    t.title = "Pellory XP 2004";
    t.formerName = "Formerly known as Nerrow";
    break;
  case platform::Trunvel:
    t.caption = "About Trunvel 2004";
    t.title = "Trunvel 2004";
    t.formerName.clear();
    t.version = "Version 10.0 - 32-bit";
    break;
  default: break;
  }
  return t;
}

AboutBox::AboutBox(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("AboutBox");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setWindowTitle("About Larkfen 2004");
  QFont f = font();
  f.setFamily("Serif");
  f.setPointSizeF(8.25);
  f.setBold(true);
  // Must come before buildControls, which derives the title and link fonts from font().
  setFont(f);
  // Also before buildControls, where the surface takes its size from rect().
  setFixedOuterSizeTwips(this, 5925, 2700);
  buildControls();
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Cmd_OK, &QPushButton::clicked, this, [this] { Cmd_OK_Click(); });
  // The filters need the controls to exist: buildControls has filled all nine entries of label7 by
  // now.
  Surface->installEventFilter(this);
  for (QLabel *l : label7) l->installEventFilter(this);
  able->installEventFilter(this);
  Timer1->start();
}

void AboutBox::buildControls() {
  Surface = new PictureBox(this);
  Surface->setBackColor(0x000000);
  Surface->setGeometry(rect());
  Surface->setMouseTracking(true);
  QWidget *s = Surface;

  // The frame round the titles: light above and on the left, dark below and on the right.
  const int lines[4][4] = {{960, 120, 4080, 15}, {960, 120, 15, 1440}, {960, 1560, 4095, 15}, {5040, 120, 15, 1455}};
  // Each row is left, top, width and height in twips. The right line stands at 960 + 4080 = 5040,
  // and the bottom line is 15 longer than the top one, so that it ends at 5055 and fills the
  // corner.
  for (int i = 0; i < 4; ++i) {
    lin_HorizontalLine1[i] = new QFrame(s);
    platform::placeTwips(lin_HorizontalLine1[i], lines[i][0], lines[i][1], lines[i][2], lines[i][3]);
    setBackground(lin_HorizontalLine1[i], i < 2 ? 0xE0E0E0 : 0x808080);
  }

  // The small title: a dark copy beneath a bright one.
  for (int i = 0; i < 2; ++i) {
    // The dark copy is shifted by 15 twips, one pixel at 96 DPI. It is created first, and a later
    // sibling lies above an earlier one.
    const int off = i == 0 ? 15 : 0;
    label7[i] = makeLabel(s, "Larkfen 2002", 1080 + off, 200 + off, 3840, 375, Qt::AlignCenter);
    label7[i]->setFont(titleFont(font(), 12));
    setForeground(label7[i], i == 0 ? 0x00C0C0 : 0x00FFFF);
  }
  // The large title: bright on a black back over its blue shadow, which covers the small title.
  for (int i = 0; i < 2; ++i) {
    // Here index 1 is the shadow, the other way round from the small title.
    const int off = i == 1 ? 15 : 0;
    Label15[i] = makeLabel(s, "Kestrun 2004", 1080 + off, 180 + off, 3840, 405, Qt::AlignCenter);
    Label15[i]->setFont(titleFont(font(), 13.5));
    setForeground(Label15[i], i == 0 ? 0xFFFF00 : 0xFF0000);
    if (i == 1) setBackground(Label15[i], 0x000000);
    Label15[i]->hide();
  }
  // The shadow was created last and has a filled back, so without this order of raising it would
  // cover the bright copy.
  Label15[1]->raise();
  Label15[0]->raise();

  const auto line = [&](int i, const QString &text, int left, int top, int width, std::uint32_t colour,
                        Qt::Alignment align = Qt::AlignCenter) {
    label7[i] = makeLabel(s, text, left, top, width, 210, align);
    setForeground(label7[i], colour);
  };
  line(2, "(Formerly known as Quillon)", 1080, 620, 3840, 0x808000);
  line(3, "Version 10.0", 1080, 830, 3840, 0xC0C000);
  line(4, "Designed by Tamrell Software", 1080, 1050, 3840, 0xC0C0C0);
  line(8, QString(), 1080, 1290, 3840, 0xC0C0C0);
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  line(5, "Tamrell Software, P.O. Box 2004", 120, 1650, 3600, 0xC0C0C0, left);
  line(6, "Support: support@tamrell.example", 120, 1860, 3600, 0xC0C0C0, left);
  line(7, "www.tamrell.example", 120, 2070, 3600, kLinkColour, left);
  QFont link = font();
  link.setUnderline(true);
  label7[7]->setFont(link);
  label7[7]->setCursor(Qt::PointingHandCursor);

  able = makeLabel(s, "The designer's page", 3840, 1650, 1905, 210, Qt::AlignRight | Qt::AlignVCenter);
  QFont italic = font();
  italic.setItalic(true);
  italic.setUnderline(true);
  able->setFont(italic);
  setForeground(able, kAbleColour);
  able->setCursor(Qt::PointingHandCursor);

  Command1 = makeButton(s, "View help", 3840, 1905, 1140, 345);
  Cmd_OK = makeButton(s, "OK", 5040, 1905, 705, 345);
  // Without tracking, Qt reports moves only while a button is held, and the links would not light
  // up under the pointer.
  for (QWidget *w : {static_cast<QWidget *>(able), static_cast<QWidget *>(Surface)}) w->setMouseTracking(true);
  for (QLabel *l : label7) l->setMouseTracking(true);

  Timer1 = new QTimer(this);
  // The screen's frame rate, not 1 ms: a tick's steps stay the same.
  Timer1->setInterval(16);
}

void AboutBox::Form_Load() {
  centreOnScreen(this);
  label7[8]->setText(QChar(169) + QStringLiteral(" 2004 Tamrell Software"));
  const AboutTexts t = aboutTexts(platform::rt().Edition);
  setWindowTitle(t.caption);
  // Both copies are hidden when built and appear together, the shadow being the black back of the
  // bright one.
  for (QLabel *l : Label15) l->setVisible(t.showLabel15);
  label7[1]->setText(t.title);
  label7[0]->setText(t.title);
  label7[2]->setText(t.formerName);
  label7[3]->setText(t.version);
  spawnStars(Stars, kAboutBoxStars, programRandom);
}

void AboutBox::drawStar(const Star &star, std::uint32_t colour) {
  // A star is a vertical stroke; drawing the same stroke in black erases it.
  Surface->Line(star.x, star.y, star.x, star.y + kStarLength, colour);
}

void AboutBox::Timer1_Timer() {
  // The test passed in tells whether a point of the surface is black, the colour of its empty
  // background.
  const StarTick tick =
      tickStars(Stars, kAboutBoxStars, programRandom, [this](int x, int y) { return Surface->Point(x, y) == 0; });
  // Erasing goes first: a star drawn where another has just been would otherwise be blacked out
  // again.
  for (const Star &s : tick.erased) drawStar(s, 0x000000);
  for (const Star &s : tick.drawn) drawStar(s, kStarColour);
}

void AboutBox::Command1_Click() { OpenHelpFile(); }

void AboutBox::Cmd_OK_Click() { close(); }

// Over the bare surface both links go back to their resting colours.
void AboutBox::Form_MouseMove() {
  setForeground(able, kAbleColour);
  setForeground(label7[7], kLinkColour);
}

void AboutBox::label7_MouseMove(int index) {
  setForeground(able, kAbleColour);
  // The other labels reset this link as well, since moves over them do not reach Form_MouseMove.
  setForeground(label7[7], index == 7 ? kLinkHotColour : kLinkColour);
}

void AboutBox::able_MouseMove() { setForeground(able, kAbleHotColour); }

void AboutBox::label7_MouseDown(int index) {
  if (index == 7) openPage(kMakerHomePage);
}

void AboutBox::able_MouseDown() { openPage(kDesignerPage); }

bool AboutBox::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
  const bool press = type == QEvent::MouseButtonPress;
  if (watched == able) {
    press ? able_MouseDown() : able_MouseMove();
    // Handled here for good: a label ignores plain moves, and Qt would pass them on to Surface,
    // whose handler would put the resting colour back at once.
    return true;
  }
  for (int i = 0; i < 9; ++i)
    if (watched == label7[i]) {
      press ? label7_MouseDown(i) : label7_MouseMove(i);
      return true;
    }
  // Only moves matter on the surface itself; a press there takes the usual way.
  if (watched == Surface && !press) {
    Form_MouseMove();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void AboutBox::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Once as it is shown, not at every repaint, so that the focus stays where the user put it.
  Command1->setFocus();
}

// Null while no box is loaded, so callers have to check.
AboutBox *LoadedAboutBox() { return loaded; }

void ShowAboutBox() { showLoaded(loaded); }

} // namespace shell
