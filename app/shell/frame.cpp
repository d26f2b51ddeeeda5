// The main window's frame: its fixed size, the XP sizing switch, the splash and star timers,
// the picture buttons, the frame's menu items and the closing steps.
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/settings_file.h"
#include "platform/viewer_calls.h"
#include "shell/form_controls.h"
#include "shell/procedures.h"
#include "shell/swit.h"

void swit::Form_Resize() {
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  shell::setFixedOuterSizeTwips(this, 4180, xpth->isChecked() ? 3450 : 3300);
}

void swit::xpth_Click() {
  xpth->setChecked(!xpth->isChecked());
  Form_Resize();
}

void swit::Form_Unload() {
  // When the switch cannot be written the program still ends.
  const QStringList lines = xpth->isChecked() ? QStringList{"a$"} : QStringList{};
  platform::writeLines(platform::rt().ProgramDir + "/xpswitch.ini", lines);
  platform::endProgram();
}

void swit::Timer2_Timer() {
  const auto isBlack = [this](int x, int y) { return Picture1->Point(x, y) == 0; };
  const shell::StarTick tick = shell::tickStars(Stars, shell::kOptionPanelStars, shell::programRandom, isBlack);
  for (const shell::Star &s : tick.erased) Picture1->Line(s.x, s.y, s.x, s.y + shell::kStarLength, 0x000000);
  for (const shell::Star &s : tick.drawn) Picture1->Line(s.x, s.y, s.x, s.y + shell::kStarLength, shell::kStarColour);
}

void swit::Timer22_Timer() { Picture3->hide(); }

// While the mouse button is down on a picture button it shows a single-line border.
void swit::Image1_MouseDown() { Image1->setFrameShape(QFrame::Box); }
void swit::Image2_MouseDown() { Image2->setFrameShape(QFrame::Box); }

void swit::Image1_MouseUp() {
  Image1->setFrameShape(QFrame::NoFrame);
  viewer::OpenFavoriteListsManager();
}

void swit::Image2_MouseUp() {
  Image2->setFrameShape(QFrame::NoFrame);
  viewer::OpenPictureViewer();
}

void swit::mpics_Click() { viewer::OpenPictureViewer(); }
void swit::ofpl_Click() { viewer::OpenFavoriteListsManager(); }
void swit::exi_Click() { close(); }

void shell::UnloadMainWindow() { swit::instance()->Form_Unload(); }
