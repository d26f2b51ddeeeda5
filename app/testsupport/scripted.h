// Test doubles for the platform layer: dialogs answered from a script, a launcher that records,
// the end of the program caught, and a fresh home for each test.
#pragma once

#include "platform/dialogs.h"
#include "platform/launcher.h"
#include "platform/program_end.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace testing_support {

// A dialog the test expects: the text must contain `contains` (empty: any text), and the
// dialog gets `answer` (or `text` for input and file dialogs; nullopt cancels).
struct Expected {
  QString contains;
  platform::Answer answer = platform::Answer::Ok;
  std::optional<QString> text;
  std::optional<std::uint32_t> color;
};

// Answers dialogs in the order scripted; a dialog that was not scripted fails the test and is
// answered with its default. Installs itself while alive.
class ScriptedDialogs final : public platform::Dialogs {
public:
  ScriptedDialogs();
  ~ScriptedDialogs() override;

  ScriptedDialogs &expect(const QString &contains, platform::Answer answer = platform::Answer::Ok);
  ScriptedDialogs &expectInput(const QString &contains, std::optional<QString> text);
  ScriptedDialogs &expectFile(std::optional<QString> path);
  ScriptedDialogs &expectColor(std::optional<std::uint32_t> color);
  // The print dialog: prints into the PDF file pdfPath; nullopt cancels.
  ScriptedDialogs &expectPrint(std::optional<QString> pdfPath);
  // Each of them in turn, as given ({"print"} for the print dialog).
  ScriptedDialogs &expectAll(const std::vector<Expected> &dialogs);

  // Everything shown so far, in order ("title: text" for messages).
  const QStringList &shown() const { return shown_; }
  const std::vector<platform::MessageRequest> &messages() const { return messages_; }
  const std::vector<platform::InputRequest> &inputs() const { return inputs_; }
  bool allAnswered() const { return script_.empty(); }

  platform::Answer message(const platform::MessageRequest &request) override;
  std::optional<QString> input(const platform::InputRequest &request) override;
  std::optional<QString> saveFileName(const platform::FileRequest &request) override;
  std::optional<QString> openFileName(const platform::FileRequest &request) override;
  std::optional<QString> folderName(const platform::FileRequest &request) override;
  std::optional<std::uint32_t> chooseColor(std::uint32_t initial) override;
  bool print(QPrinter &printer) override;

private:
  std::optional<Expected> next(const QString &what);
  std::deque<Expected> script_;
  QStringList shown_;
  std::vector<platform::MessageRequest> messages_;
  std::vector<platform::InputRequest> inputs_;
};

// Records every open and start; each succeeds unless told otherwise.
class RecordingLauncher final : public platform::Launcher {
public:
  struct Call {
    QString program; // empty for openDocument
    QStringList arguments;
    QString workingDir;
  };
  RecordingLauncher();
  ~RecordingLauncher() override;
  bool openDocument(const QString &pathOrUrl, const QString &workingDir) override;
  bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDir) override;
  std::vector<Call> calls;
  bool succeed = true;
};

// Catches the end of the program: endProgram() throws platform::ProgramEnded while alive.
class EndCatcher {
public:
  EndCatcher();
  ~EndCatcher();
  int ends = 0;
  // Runs f and reports whether it ended the program.
  bool endsProgram(const std::function<void()> &f);
};

// A fresh HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and KESTRUN_HOME under a temporary folder, and
// KESTRUN_EDITOR set to TestEditor, restored when it goes.
inline constexpr char TestEditor[] = "kestrun-test-editor";

class TempHome {
public:
  TempHome();
  ~TempHome();
  QString path() const { return dir_.path(); }
  QString programDir() const { return programDir_; }
  // A file under the temporary folder with the given bytes; returns its path.
  QString write(const QString &relative, const QByteArray &bytes) const;
  QByteArray read(const QString &relative) const;

private:
  QTemporaryDir dir_;
  QString programDir_;
  std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

// An environment variable set (or, given nullopt, removed) while alive, then put back.
class EnvSetting {
public:
  EnvSetting(const char *name, const std::optional<QByteArray> &value);
  ~EnvSetting();
  EnvSetting(const EnvSetting &) = delete;
  EnvSetting &operator=(const EnvSetting &) = delete;

private:
  QByteArray name_;
  std::optional<QByteArray> old_;
};

} // namespace testing_support
