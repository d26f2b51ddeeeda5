// Default buttons in the program's plain windows: Enter presses the window's default button, as a
// dialog's does, wherever the focus is in that window (on another push button it presses that one).
#pragma once

class QPushButton;

namespace platform {

// Makes button its window's default button (the window's earlier one, if any, stops being it).
void setDefaultButton(QPushButton *button);

} // namespace platform
