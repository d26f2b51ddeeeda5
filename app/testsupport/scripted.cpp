/*
 * Replaces the platform layer's dialogs, launcher and end-of-program hook with objects that
 * install themselves when constructed and clear the slot when destroyed, and gives a test its own
 * environment variables. The expect methods append to script_; an override such as message() turns
 * its request into one line of text and hands it to next(), which takes the front entry, and the
 * override picks the field it needs from that. Clearing sets the slot to nullptr, not back to an
 * earlier double, so two doubles of one kind must not overlap.
 */
#include "testsupport/scripted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <cstdlib>
#include <gtest/gtest.h>

namespace testing_support {

ScriptedDialogs::ScriptedDialogs() { platform::setDialogs(this); }
ScriptedDialogs::~ScriptedDialogs() {
  platform::setDialogs(nullptr);
  for (const Expected &e : script_) ADD_FAILURE() << "scripted dialog never shown: " << e.contains.toStdString();
}

ScriptedDialogs &ScriptedDialogs::expect(const QString &contains, platform::Answer answer) {
  script_.push_back({contains, answer, std::nullopt, std::nullopt});
  return *this;
}
ScriptedDialogs &ScriptedDialogs::expectInput(const QString &contains, std::optional<QString> text) {
  script_.push_back({contains, platform::Answer::Ok, std::move(text), std::nullopt});
  return *this;
}
ScriptedDialogs &ScriptedDialogs::expectFile(std::optional<QString> path) {
  script_.push_back({QString(), platform::Answer::Ok, std::move(path), std::nullopt});
  return *this;
}
ScriptedDialogs &ScriptedDialogs::expectColor(std::optional<std::uint32_t> color) {
  script_.push_back({QString(), platform::Answer::Ok, std::nullopt, color});
  return *this;
}

ScriptedDialogs &ScriptedDialogs::expectPrint(std::optional<QString> pdfPath) {
  script_.push_back({"print", platform::Answer::Ok, std::move(pdfPath), std::nullopt});
  return *this;
}

ScriptedDialogs &ScriptedDialogs::expectAll(const std::vector<Expected> &dialogs) {
  script_.insert(script_.end(), dialogs.begin(), dialogs.end());
  return *this;
}

// Takes the front entry even when its text does not match: the test fails, but the dialog still
// gets that entry's answer and later entries keep their places. With "Save" scripted and "Delete:
// a.txt" shown, the mismatch is reported and the "Save" answer returned.
std::optional<Expected> ScriptedDialogs::next(const QString &what) {
  // Recorded before the script is looked at, so shown() lists unexpected dialogs too.
  shown_ << what;
  if (script_.empty()) {
    ADD_FAILURE() << "unexpected dialog: " << what.toStdString();
    return std::nullopt;
  }
  Expected e = script_.front();
  script_.pop_front();
  EXPECT_TRUE(what.contains(e.contains)) << "dialog \"" << what.toStdString() << "\" was expected to contain \""
                                         << e.contains.toStdString() << "\"";
  return e;
}

platform::Answer ScriptedDialogs::message(const platform::MessageRequest &r) {
  messages_.push_back(r);
  // Title and text are joined before matching, so a scripted "Exit: Sure" matches title "Exit"
  // with text "Sure?".
  auto e = next(r.title + ": " + r.text);
  return e ? e->answer : r.defaultAnswer;
}
std::optional<QString> ScriptedDialogs::input(const platform::InputRequest &r) {
  inputs_.push_back(r);
  auto e = next(r.title + ": " + r.prompt);
  // nullopt means cancel whether it was scripted or came from an empty script; only the empty
  // script fails the test.
  return e ? e->text : std::nullopt;
}
std::optional<QString> ScriptedDialogs::saveFileName(const platform::FileRequest &r) {
  // The prefix tells the three path dialogs apart in shown(); expectFile() matches any of them, as
  // its text is empty.
  auto e = next("save: " + r.title + " " + r.startPath);
  return e ? e->text : std::nullopt;
}
std::optional<QString> ScriptedDialogs::openFileName(const platform::FileRequest &r) {
  auto e = next("open: " + r.title + " " + r.startPath);
  return e ? e->text : std::nullopt;
}
std::optional<QString> ScriptedDialogs::folderName(const platform::FileRequest &r) {
  auto e = next("folder: " + r.title + " " + r.startPath);
  return e ? e->text : std::nullopt;
}
std::optional<std::uint32_t> ScriptedDialogs::chooseColor(std::uint32_t) {
  auto e = next("color");
  return e ? e->color : std::nullopt;
}

bool ScriptedDialogs::print(QPrinter &printer) {
  auto e = next("print");
  // A cancelled print returns before the printer is touched.
  if (!e || !e->text) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(*e->text);
  return true;
}

RecordingLauncher::RecordingLauncher() { platform::setLauncher(this); }
RecordingLauncher::~RecordingLauncher() { platform::setLauncher(nullptr); }
bool RecordingLauncher::openDocument(const QString &pathOrUrl, const QString &workingDir) {
  // The path goes into arguments and program stays empty, which marks the call as an open; it is
  // recorded even when succeed is false.
  calls.push_back({QString(), {pathOrUrl}, workingDir});
  return succeed;
}
bool RecordingLauncher::startProgram(const QString &program, const QStringList &arguments, const QString &workingDir) {
  calls.push_back({program, arguments, workingDir});
  return succeed;
}

EndCatcher::EndCatcher() {
  platform::setEndProgramHook([this](int code) {
    // Counted before the throw, so ends is right even when the exception is caught outside
    // endsProgram().
    ++ends;
    throw platform::ProgramEnded{code};
  });
}
EndCatcher::~EndCatcher() { platform::setEndProgramHook(nullptr); }
// The throw from the hook unwinds f, so nothing after the ending call in f runs. Exceptions of
// other types pass through to the caller.
bool EndCatcher::endsProgram(const std::function<void()> &f) {
  try {
    f();
  } catch (const platform::ProgramEnded &) {
    return true;
  }
  return false;
}

namespace {
// Both the saving and the restoring go by this list: a variable newly set in TempHome() must be
// added here, or its value leaks into the next test.
const char *const kVars[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "KESTRUN_HOME", "KESTRUN_EDITOR"};
}

TempHome::TempHome() {
  for (const char *v : kVars) {
    const char *old = std::getenv(v);
    // Copied at once, because a later setenv may invalidate getenv's pointer; nullopt keeps
    // "unset" apart from "set to empty".
    saved_.emplace_back(v, old ? std::optional<QByteArray>(old) : std::nullopt);
  }
  QDir d(dir_.path());
  d.mkpath("home/.local/share");
  d.mkpath("home/.config");
  // Only the path is formed here; the folder itself is not created.
  programDir_ = d.filePath("home/.local/share/kestrun 2004");
  setenv("HOME", d.filePath("home").toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", d.filePath("home/.local/share").toLocal8Bit().constData(), 1);
  setenv("XDG_CONFIG_HOME", d.filePath("home/.config").toLocal8Bit().constData(), 1);
  setenv("KESTRUN_HOME", programDir_.toLocal8Bit().constData(), 1);
  setenv("KESTRUN_EDITOR", TestEditor, 1); // not whatever editor the machine has
}

// The body runs before dir_ is destroyed, so the variables point away from the folder before it is
// deleted.
TempHome::~TempHome() {
  for (auto &[name, value] : saved_) {
    if (value) setenv(name.constData(), value->constData(), 1);
    else unsetenv(name.constData());
  }
}

QString TempHome::write(const QString &relative, const QByteArray &bytes) const {
  QString p = QDir(dir_.path()).filePath(relative);
  QDir().mkpath(QFileInfo(p).path());
  QFile f(p);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
  return p;
}

QByteArray TempHome::read(const QString &relative) const {
  QFile f(QDir(dir_.path()).filePath(relative));
  // A file that cannot be opened reads as empty, the same as a file with no bytes.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// name_ holds its own copy of the name, so the destructor does not depend on the caller's pointer.
EnvSetting::EnvSetting(const char *name, const std::optional<QByteArray> &value) : name_(name) {
  if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
  if (value) qputenv(name, *value);
  else qunsetenv(name);
}

EnvSetting::~EnvSetting() {
  if (old_) qputenv(name_.constData(), *old_);
  else qunsetenv(name_.constData());
}

} // namespace testing_support
