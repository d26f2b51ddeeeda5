// The about box: the edition's name and version on black under a moving star field, with links
// to the maker's web pages, "View help" and "OK".
#pragma once

#include "platform/shell_calls.h"
#include "platform/web_pages.h"
#include "shell/picture_box.h"
#include "shell/star_field.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace shell {

// Web pages the about box and the other-products window open.
inline const QString kMakerHomePage = platform::MakerHomePage;
inline const QString kDesignerPage = QStringLiteral("http://www.tamrell.example/design/");

// The edition's texts of the about box; an unset text keeps the design text.
struct AboutTexts {
  QString caption;
  bool showLabel15 = false;
  QString title;      // label7(0) and label7(1)
  QString formerName; // label7(2)
  QString version;    // label7(3)
};
AboutTexts aboutTexts(int edition);

class AboutBox : public QWidget {
  Q_OBJECT
public:
  explicit AboutBox(QWidget *parent = nullptr);

  void Form_Load();
  void Timer1_Timer();
  void Command1_Click(); // View help
  void Cmd_OK_Click();
  void Form_MouseMove();
  void label7_MouseMove(int index);
  void able_MouseMove();
  void label7_MouseDown(int index);
  void able_MouseDown();

  PictureBox *Surface = nullptr;   // the black client area the stars are drawn on
  QLabel *Label15[2] = {};         // the large title of the Kestrun edition and its shadow
  QLabel *label7[9] = {};          // titles, earlier name, version, credits, address, link, notice
  QLabel *able = nullptr;          // link to the designer's page
  QPushButton *Command1 = nullptr; // View help
  QPushButton *Cmd_OK = nullptr;
  QTimer *Timer1 = nullptr;            // star animation
  QFrame *lin_HorizontalLine1[4] = {}; // the frame round the titles

  StarArray Stars{};

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void buildControls();
  void drawStar(const Star &star, std::uint32_t colour);
};

// ShowAboutBox (platform/shell_calls.h) loads it when it is not open. The open about box, or nullptr.
AboutBox *LoadedAboutBox();

} // namespace shell
