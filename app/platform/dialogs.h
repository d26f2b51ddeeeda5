// Every message box, question, input box and file or colour dialog of the program goes through
// here, so that tests can answer them.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class QPrinter;

namespace platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };
enum class Icon { None, Information, Question, Exclamation, Critical };

struct MessageRequest {
  QString text;
  QString title;
  Buttons buttons = Buttons::Ok;
  Answer defaultAnswer = Answer::Ok;
  Icon icon = Icon::None;
};

struct InputRequest {
  QString prompt;
  QString title;
  QString defaultText;
  bool masked = false; // passwords
};

struct FileRequest {
  QString title;
  QString startPath; // folder or proposed file
  QString filter;    // Qt filter text, may be empty
};

class Dialogs {
public:
  virtual ~Dialogs() = default;
  virtual Answer message(const MessageRequest &request) = 0;
  // nullopt when cancelled.
  virtual std::optional<QString> input(const InputRequest &request) = 0;
  virtual std::optional<QString> saveFileName(const FileRequest &request) = 0;
  virtual std::optional<QString> openFileName(const FileRequest &request) = 0;
  virtual std::optional<QString> folderName(const FileRequest &request) = 0;
  // Colours are 0x00BBGGRR.
  virtual std::optional<std::uint32_t> chooseColor(std::uint32_t initial) = 0;
  // The print dialog for printer: true when the user chose to print, with printer set up as chosen.
  // Dialogs that do not offer one answer as if it was cancelled.
  virtual bool print(QPrinter &) { return false; }
};

// The dialogs in use: Qt dialogs unless a test installed its own.
Dialogs &dialogs();
// Installs d (not owned) in place of the current one; nullptr restores the Qt dialogs.
void setDialogs(Dialogs *d);

// Shortcuts for the common forms.
void showMessage(const QString &text, const QString &title = QString(), Icon icon = Icon::None);
// A Yes/No question; defaultYes picks the default button (No unless said otherwise).
bool askYesNo(const QString &text, const QString &title = QString(), bool defaultYes = false,
              Icon icon = Icon::Question);
std::optional<QString> askInput(const QString &prompt, const QString &title = QString(),
                                const QString &defaultText = QString(), bool masked = false);

} // namespace platform
