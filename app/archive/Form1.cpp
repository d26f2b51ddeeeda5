#include "archive/Form1.h"

#include "archive/tabbed_rows.h"
#include "archive/zip_layer.h"
#include "platform/one_window.h"
#include "platform/program_end.h"
#include "platform/runtime.h"
#include "platform/units.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace archive {

using platform::placeTwips;
using platform::rt;

namespace {

constexpr auto *label = &platform::placedTwips<QLabel>;

// Keeps a label showing a layer label's text.
void follow(QLabel *label, LabelText &text) {
  label->setText(text.text());
  QObject::connect(&text, &LabelText::changed, label, &QLabel::setText);
}

} // namespace

Form1 *Form1::instance(const QString &currentFilePath) {
  return platform::oneWindow<Form1>().instance([&](Form1 *w) { w->Form_Load(currentFilePath); });
}

Form1 *Form1::loaded() { return platform::oneWindow<Form1>().loaded(); }

void Form1::unload() { platform::oneWindow<Form1>().unload(); }

Form1::Form1(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("Form1");
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(platform::twipsToPixels(6540), platform::twipsToPixels(4575));
  // The desktop's sans at the size the window was laid out for, narrowed to the width of that font.
  QFont f = platform::formFont(font());
  f.setStretch(85);
  setFont(f);
  InfoLists &lists = infoLists();

  Label5 = label(this, QString(), 120, 30, 1575, 200); // above the headings, which begin at its foot
  const char *headings[4] = {"Date/time", "Size now", "Original Size", "File names"};
  const int headingLefts[4] = {840, 1680, 2520, 3960};
  const int headingWidths[4] = {840, 840, 1440, 1200}; // each up to the next heading
  for (int i = 0; i < 4; ++i) Label6[i] = label(this, headings[i], headingLefts[i], 240, headingWidths[i], 200);
  List1 = new QListView(this);
  placeTwips(List1, 240, 480, 6015, 2985);
  List1->setModel(&lists.List1);
  List1->setSelectionModel(lists.List1.selection());
  List1->setUniformItemSizes(true);
  // Columns under the headings; the ratio sits between the original size and the names.
  List1->setItemDelegate(new TabbedRows({0, 1440, 2280, 3120, 3720}, List1));
  Label3 = label(this, "Size Compressed:", 360, 3600, 1320, 255);
  Label2 = label(this, QString(), 1680, 3600, 1440, 255);
  Label4 = label(this, "Size Uncompressed:", 3240, 3600, 1560, 255);
  Label1 = label(this, QString(), 4800, 3600, 1455, 255);
  Command1 = new QPushButton("Close", this);
  placeTwips(Command1, 2400, 3960, 1935, 495);

  follow(Label5, lists.Label5);
  follow(Label2, lists.Label2);
  follow(Label1, lists.Label1);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

Form1::~Form1() { platform::oneWindow<Form1>().forget(this); }

void Form1::Form_Load(const QString &currentFilePath) {
  // A freshly loaded window starts empty, whatever an earlier one listed.
  InfoLists &lists = infoLists();
  lists.List1.clear();
  for (LabelText *l : {&lists.Label1, &lists.Label2, &lists.Label5}) l->setText(QString());
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
  }
  const QFileInfo current(currentFilePath);
  if (!currentFilePath.isEmpty() && current.isFile()) lists.Label2.setText(groupedSize(current.size()));
}

void Form1::Form_Unload() {
  if (rt().InfoOnlyMode == 1) platform::endProgram();
}

void Form1::Command1_Click() { close(); }

void Form1::closeEvent(QCloseEvent *event) {
  event->accept();
  platform::oneWindow<Form1>().closed(this);
  Form_Unload();
}

void ListIntoHiddenInfoWindow(const QString &currentFilePath) {
  Form1::instance(currentFilePath);
  ListZipIntoInfoWindow();
}

void ShowZipInfoWindow(const QString &currentFilePath) {
  Form1 *w = Form1::instance(currentFilePath);
  ListZipIntoInfoWindow();
  w->setWindowTitle(rt().CurrentFileName);
  // Shown from start-up, the main window comes up after it: the list stays in front.
  platform::showInFront(w);
}

} // namespace archive
