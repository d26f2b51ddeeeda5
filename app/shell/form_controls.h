// Small helpers for building a window's controls as they are laid out: in twips, with
// 0x00BBGGRR colours.
#pragma once

#include "platform/units.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace shell {

void setForeground(QWidget *w, std::uint32_t bgr);
void setBackground(QWidget *w, std::uint32_t bgr); // also makes w fill its background
std::uint32_t foreground(const QWidget *w);

QLabel *makeLabel(QWidget *parent, const QString &text, int left, int top, int width, int height,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);
QPushButton *makeButton(QWidget *parent, const QString &text, int left, int top, int width, int height);

// A window's outer size in twips holds a border of 60 twips on each side and a caption of 270
// twips: what remains is its client area.
inline constexpr int kFrameWidthTwips = 120, kFrameHeightTwips = 390;
// Fixes w's client area to what an outer size of width x height twips leaves.
void setFixedOuterSizeTwips(QWidget *w, int width, int height);
// Centres w on its screen.
void centreOnScreen(QWidget *w);

// Loads the window into `loaded` when it is not open (its Form_Load runs) and shows it
// modeless; an open window is only brought to the front.
template <class Window> void showLoaded(QPointer<Window> &loaded) {
  if (!loaded) {
    loaded = new Window;
    loaded->Form_Load();
  }
  platform::showInFront(loaded);
}

} // namespace shell
