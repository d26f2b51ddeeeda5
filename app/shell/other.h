// The other-products window: the maker's other programs, each with a title and a short
// description, and a button to the maker's web site.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace shell {

class other : public QWidget {
  Q_OBJECT
public:
  explicit other(QWidget *parent = nullptr);

  void Form_Load();
  void Command1_Click(); // the maker's web site
  void Command2_Click(); // close

  static constexpr int kPrograms = 5;
  QLabel *Label1 = nullptr;          // the window's heading
  QLabel *Label2[kPrograms] = {};    // a program's title
  QLabel *Label3[kPrograms] = {};    // its description
  QFrame *Line1[kPrograms - 1] = {}; // separators between the programs
  QPushButton *Command1 = nullptr;
  QPushButton *Command2 = nullptr;
};

// Loads the window when it is not open and shows it modeless.
void ShowOtherProducts();
other *LoadedOtherProducts();

} // namespace shell
