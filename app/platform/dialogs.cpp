/*
 * Turns the program's own dialog requests into modal Qt dialogs and their results into plain
 * values. The free functions at the end fill a request and send it to the object that dialogs()
 * picks: the installed one, or the static Qt object when none is installed. The toQt and fromQt
 * helpers translate between the program's enums and Qt's, so a caller of message() sees no Qt
 * button values. A cancelled input, file or colour dialog gives an empty optional, and a cancelled
 * print dialog gives false.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace platform {
namespace {

QMessageBox::StandardButton toQt(Answer a) {
  switch (a) {
  case Answer::Ok: return QMessageBox::Ok;
  case Answer::Cancel: return QMessageBox::Cancel;
  case Answer::Yes: return QMessageBox::Yes;
  case Answer::No: return QMessageBox::No;
  case Answer::Retry: return QMessageBox::Retry;
  case Answer::Abort: return QMessageBox::Abort;
  case Answer::Ignore: return QMessageBox::Ignore;
  }
  // Reached only with a value outside the enum, since each enumerator returns above.
  return QMessageBox::Ok;
}

QMessageBox::StandardButtons toQt(Buttons b) {
  switch (b) {
  case Buttons::Ok: return QMessageBox::Ok;
  case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
  case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
  case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
  case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon toQt(Icon i) {
  switch (i) {
  case Icon::None: return QMessageBox::NoIcon;
  case Icon::Information: return QMessageBox::Information;
  case Icon::Question: return QMessageBox::Question;
  case Icon::Exclamation: return QMessageBox::Warning;
  case Icon::Critical: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

Answer fromQt(int b) {
  switch (b) {
  case QMessageBox::Ok: return Answer::Ok;
  case QMessageBox::Cancel: return Answer::Cancel;
  case QMessageBox::Yes: return Answer::Yes;
  case QMessageBox::No: return Answer::No;
  case QMessageBox::Retry: return Answer::Retry;
  case QMessageBox::Abort: return Answer::Abort;
  case QMessageBox::Ignore: return Answer::Ignore;
  // A result that is none of the seven buttons counts as Cancel, so askYesNo reads it as "not
  // Yes".
  default: return Answer::Cancel;
  }
}

// Used for message and input boxes; the file dialogs pass their title on as it is.
QString titleOr(const QString &t) { return t.isEmpty() ? QApplication::applicationName() : t; }

class QtDialogs final : public Dialogs {
public:
  Answer message(const MessageRequest &r) override {
    QMessageBox box(toQt(r.icon), titleOr(r.title), r.text, toQt(r.buttons), QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText); // a text with "<BR>" in it is no HTML
    box.setDefaultButton(toQt(r.defaultAnswer));
    return fromQt(box.exec());
  }
  std::optional<QString> input(const InputRequest &r) override {
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(titleOr(r.title));
    box.setInputMode(QInputDialog::TextInput);
    box.setTextEchoMode(r.masked ? QLineEdit::Password : QLineEdit::Normal);
    box.setTextValue(r.defaultText);
    box.setLabelText(r.prompt);
    // QInputDialog offers no text format for its prompt, so its labels are set directly. This must
    // follow the calls above, which make the label.
    for (QLabel *label : box.findChildren<QLabel *>()) label->setTextFormat(Qt::PlainText);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    // An accepted but empty text is returned as an empty string, which differs from the nullopt of
    // a cancel.
    return box.textValue();
  }
  std::optional<QString> saveFileName(const FileRequest &r) override {
    QString s = QFileDialog::getSaveFileName(QApplication::activeWindow(), r.title, r.startPath, r.filter);
    // Qt reports a cancel as an empty name.
    if (s.isEmpty()) return std::nullopt;
    return s;
  }
  std::optional<QString> openFileName(const FileRequest &r) override {
    QString s = QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, r.startPath, r.filter);
    if (s.isEmpty()) return std::nullopt;
    return s;
  }
  std::optional<QString> folderName(const FileRequest &r) override {
    QString s = QFileDialog::getExistingDirectory(QApplication::activeWindow(), r.title, r.startPath);
    if (s.isEmpty()) return std::nullopt;
    return s;
  }
  std::optional<std::uint32_t> chooseColor(std::uint32_t initial) override {
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 0x80 and blue 0xFF. The top byte is
    // dropped.
    QColor start(initial & 0xff, (initial >> 8) & 0xff, (initial >> 16) & 0xff);
    QColor c = QColorDialog::getColor(start, QApplication::activeWindow());
    // Cancelling gives an invalid colour. It needs its own result because 0 is a real choice,
    // black.
    if (!c.isValid()) return std::nullopt;
    return std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()) << 16;
  }
  bool print(QPrinter &printer) override {
    QPrintDialog d(&printer, QApplication::activeWindow());
    return d.exec() == QDialog::Accepted;
  }
};

QtDialogs qtDialogs;
// Not owned: an installed object must outlive its use here, or be replaced through setDialogs
// first.
Dialogs *current = nullptr;

} // namespace

Dialogs &dialogs() { return current ? *current : qtDialogs; }
void setDialogs(Dialogs *d) { current = d; }

void showMessage(const QString &text, const QString &title, Icon icon) {
  // The braces fill MessageRequest by position, so its members' order matters here and in
  // askYesNo.
  dialogs().message({text, title, Buttons::Ok, Answer::Ok, icon});
}

bool askYesNo(const QString &text, const QString &title, bool defaultYes, Icon icon) {
  return dialogs().message({text, title, Buttons::YesNo, defaultYes ? Answer::Yes : Answer::No, icon}) == Answer::Yes;
}

std::optional<QString> askInput(const QString &prompt, const QString &title, const QString &defaultText, bool masked) {
  return dialogs().input({prompt, title, defaultText, masked});
}

} // namespace platform
