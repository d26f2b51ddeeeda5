// The main window's frame: its fixed size, the XP sizing switch, the splash and star timers,
// the picture buttons and the menu items of the frame.
#include "platform/units.h"
#include "shell/procedures.h"
#include "shell/swit.h"

namespace {
// The window's outer size in twips holds a border of 60 twips on each side and a caption of
// 270 twips; the client area is what remains.
constexpr int kFrameWidth = 120, kFrameHeight = 390;
} // namespace

void swit::Form_Resize() {
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const int height = xpth->isChecked() ? 3450 : 3300;
  setFixedSize(platform::twipsToPixels(4180 - kFrameWidth), platform::twipsToPixels(height - kFrameHeight));
}

void swit::xpth_Click() {
  xpth->setChecked(!xpth->isChecked());
  Form_Resize();
}

void swit::Timer2_Timer() {}
void swit::Timer22_Timer() { Picture3->hide(); }
void swit::Image1_MouseDown() {}
void swit::Image1_MouseUp() {}
void swit::Image2_MouseDown() {}
void swit::Image2_MouseUp() {}
void swit::mpics_Click() {}
void swit::ofpl_Click() {}
void swit::exi_Click() { close(); }
