// The window SavPic. Its progress face, the panel Frame1, shows two bars and their percentages
// while a long job writes files: one bar for the whole job, one for the file in hand. The window's
// other faces (the favourite-lists manager Frame2 and the copy window) come with the favourite lists.
#pragma once

#include "platform/viewer_calls.h"

#include <QLabel>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>

class QFrame;

namespace viewer {

// Where a bar's cover stands for the fraction f, in twips (the bar is 3750 twips wide).
int progressCoverTwips(double f);
// The whole part of 100 f followed by "%" (0.375 gives "37%", 1.02 gives "102%"); empty when f is
// not a number.
QString progressPercent(double f);

// Lets a job that reports progress thousands of times a second repaint a few dozen times a second.
class RepaintThrottle {
public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  explicit RepaintThrottle(std::chrono::milliseconds interval = std::chrono::milliseconds(40),
                           Clock clock = [] { return std::chrono::steady_clock::now(); });
  // True at the first call and once interval has passed since the last true.
  bool due();
  void reset() { started_ = false; }

private:
  std::chrono::milliseconds interval_;
  Clock clock_;
  std::chrono::steady_clock::time_point last_{};
  bool started_ = false;
};

// ShowProgressPanel, SetOverallProgress, SetFileProgress and CloseProgressPanel: platform/viewer_calls.h.

} // namespace viewer

class SavPic : public QWidget {
  Q_OBJECT
public:
  // The loaded window, or nullptr; instance() loads it once.
  static SavPic *loaded();
  static SavPic *instance();
  explicit SavPic(QWidget *parent = nullptr);

  void Form_Load();
  void Form_Unload() {}

  QFrame *Frame1 = nullptr;   // the progress face
  QLabel *Label1 = nullptr;   // "Please wait, ..."
  QLabel *Picture5 = nullptr; // overall bar
  QWidget *Picture6 = nullptr; // cover of the overall bar
  QLabel *Picture1 = nullptr; // per-file bar
  QWidget *Picture2 = nullptr; // cover of the per-file bar
  QWidget *Picture3 = nullptr; // holds the two percentages
  QLabel *Label2 = nullptr;   // overall percentage
  QLabel *Label5 = nullptr;   // per-file percentage

  void setOverall(double f);
  void setFile(double f);
  // How often the bars were painted at once (tests look at the throttle).
  int immediatePaints() const { return immediatePaints_; }

private:
  void paintNow(bool final);
  viewer::RepaintThrottle throttle_;
  int immediatePaints_ = 0;
};
