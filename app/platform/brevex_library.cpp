/*
 * Loads the Brevex shared library on demand and forwards calls to its exports, turning Qt strings
 * into file-name bytes on the way. Each forwarding method asks bind() for a function pointer;
 * bind() has open() load the library when needed, and a null pointer makes the method report
 * failure without calling anything. In the other direction, open() gives the library two hooks, so
 * its boxes and its Save As prompt come back through dialogs(). The handle and the pointer table
 * belong together and are reset together.
 */
#include "platform/brevex_library.h"

#include "brevex32.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <cstring>
#include <dlfcn.h>

namespace platform {

NameBuffer::NameBuffer() { set(QString()); }
NameBuffer::NameBuffer(const QString &text) { set(text); }

void NameBuffer::set(const QString &text) {
  // The cut counts encoded bytes, not characters: at most 255 remain, which leaves room for the
  // NUL within the 256.
  QByteArray bytes = QFile::encodeName(text).left(Size - 1);
  bytes_.fill(' ');
  std::memcpy(bytes_.data(), bytes.constData(), size_t(bytes.size()));
  bytes_[size_t(bytes.size())] = '\0';
  // fill() has blanked this extra byte too, so its NUL must be put back; text() stops here when
  // the library leaves no NUL in its 256 bytes.
  bytes_[Size] = '\0';
}

QString NameBuffer::text() const { return QFile::decodeName(QByteArray(bytes_.data())); }

namespace {
// Shared by the whole process: setLibraryPath() does not reset it.
int g_boxesShown = 0;
} // namespace

namespace brevex_hooks {

int messageBox(const char *text, const char *title, int buttons) {
  // Counted before the dialog runs, so a box whose dialog throws is counted as well.
  ++g_boxesShown;
  MessageRequest r;
  r.text = QString::fromUtf8(text ? text : "");
  r.title = title && *title ? QString::fromUtf8(title) : QStringLiteral("Brevex");
  // The library's boxes default to their first button.
  switch (buttons) {
  case BrevexOkCancel:
    r.buttons = Buttons::OkCancel;
    r.defaultAnswer = Answer::Ok;
    break;
  case BrevexYesNoCancel:
    r.buttons = Buttons::YesNoCancel;
    r.defaultAnswer = Answer::Yes;
    break;
  case BrevexYesNo:
    r.buttons = Buttons::YesNo;
    r.defaultAnswer = Answer::Yes;
    break;
  // A button code not listed above gets a plain OK box.
  default:
    r.buttons = Buttons::Ok;
    r.defaultAnswer = Answer::Ok;
    break;
  }
  try {
    switch (dialogs().message(r)) {
    case Answer::Ok: return BrevexIdOk;
    case Answer::Yes: return BrevexIdYes;
    case Answer::No: return BrevexIdNo;
    default: return BrevexIdCancel;
    }
  } catch (...) {
    return BrevexIdCancel; // nothing may unwind through the library
  }
}

int saveAs(char *buffer, int size, const char *title) {
  if (!buffer || size <= 0) return 0;
  try {
    FileRequest r;
    r.title = title && *title ? QString::fromUtf8(title) : QStringLiteral("Save As");
    // strnlen() keeps the read within size even when the buffer holds no NUL.
    r.startPath = QFile::decodeName(QByteArray(buffer, int(strnlen(buffer, size_t(size)))));
    std::optional<QString> chosen = dialogs().saveFileName(r);
    if (!chosen) return 0;
    QByteArray bytes = QFile::encodeName(*chosen);
    // The NUL needs a byte too: with a size of 256, a name of 255 bytes fits and one of 256 does
    // not.
    if (bytes.isEmpty() || bytes.size() >= size) return 0; // a name that does not fit is refused
    // The one extra byte is the NUL that QByteArray keeps after its data. Nothing is written
    // before this point, so a refused or cancelled choice leaves the buffer as it was.
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()) + 1);
    return 1;
  } catch (...) {
    return 0;
  }
}

} // namespace brevex_hooks

namespace {

// Indexed by Export, so the order must match that enum: Split has the value 7 and picks
// "SplitFile".
const char *const exportNames[] = {"DecodeFile",
                                   "EncodeFile",
                                   "GetNumFilesToDecode",
                                   "GetEncodedFile",
                                   "SetEncodingApplication",
                                   "GetUniqueFileName",
                                   "ConcatenateRelated",
                                   "SplitFile"};

using DecodeFn = int (*)(const char *, const char *, int);
using EncodeFn = int (*)(const char *, const char *, int, int);
using PathFn = int (*)(const char *);
using IndexedBufferFn = int (*)(char *, int);
using TextFn = void (*)(const char *);
using BufferFn = int (*)(char *);
using FlagBufferFn = int (*)(int, char *);
using HooksFn = void (*)(BrevexMessageBoxHook, BrevexSaveAsHook);

} // namespace

QString BrevexLibrary::libraryPath() const {
  if (!path_.isEmpty()) return path_;
  return QCoreApplication::applicationDirPath() + QStringLiteral("/libBREVEX32.so");
}

void BrevexLibrary::setLibraryPath(const QString &path) {
  // A library once opened stays loaded; only the binding moves.
  path_ = path;
  handle_ = nullptr;
  // bind() returns a cached pointer without looking at the handle, so any entry left here would
  // keep calling into the previous library.
  functions_.fill(nullptr);
  error_.clear();
}

bool BrevexLibrary::open() {
  if (handle_) return true;
  QByteArray file = QFile::encodeName(libraryPath());
  // RTLD_NOW makes unresolved symbols fail here instead of in a later call; RTLD_LOCAL keeps the
  // library's symbols out of the look-ups of libraries loaded afterwards.
  handle_ = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char *why = dlerror();
    error_ = why ? QString::fromLocal8Bit(why) : QStringLiteral("cannot load ") + libraryPath();
    return false;
  }
  // The library's boxes and Save As dialog go through our dialogs.
  if (auto hooks = reinterpret_cast<HooksFn>(dlsym(handle_, "BrevexSetDialogHooks")))
    hooks(&brevex_hooks::messageBox, &brevex_hooks::saveAs);
  // A library without the hook export still counts as open.
  return true;
}

void *BrevexLibrary::bind(Export e) {
  if (functions_[e]) return functions_[e];
  if (!open()) return nullptr;
  // Drops any earlier error, so the text read after dlsym() belongs to this look-up.
  dlerror();
  // A failed look-up leaves the entry null, so the next call tries again.
  functions_[e] = dlsym(handle_, exportNames[e]);
  if (!functions_[e]) {
    const char *why = dlerror();
    error_ = why ? QString::fromLocal8Bit(why) : QStringLiteral("missing export ") + exportNames[e];
  }
  return functions_[e];
}

std::optional<int> BrevexLibrary::DecodeFile(const QString &path, const QString &names, int mode) {
  auto f = reinterpret_cast<DecodeFn>(bind(Decode));
  if (!f) return std::nullopt;
  // The encoded temporaries live until the call returns, so the library's pointers are valid only
  // that long.
  return f(QFile::encodeName(path).constData(), QFile::encodeName(names).constData(), mode);
}

std::optional<int> BrevexLibrary::EncodeFile(const QString &source, const QString &target, int type, int append) {
  auto f = reinterpret_cast<EncodeFn>(bind(Encode));
  if (!f) return std::nullopt;
  return f(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), type, append);
}

std::optional<int> BrevexLibrary::GetNumFilesToDecode(const QString &path) {
  auto f = reinterpret_cast<PathFn>(bind(NumFiles));
  if (!f) return std::nullopt;
  return f(QFile::encodeName(path).constData());
}

std::optional<int> BrevexLibrary::GetEncodedFile(NameBuffer &buffer, int index) {
  auto f = reinterpret_cast<IndexedBufferFn>(bind(EncodedFile));
  if (!f) return std::nullopt;
  buffer.set(buffer.text()); // the full 256 bytes for every call
  return f(buffer.data(), index);
}

bool BrevexLibrary::SetEncodingApplication(const QString &name) {
  auto f = reinterpret_cast<TextFn>(bind(SetApplication));
  if (!f) return false;
  f(QFile::encodeName(name).constData());
  // The export returns nothing, so true says only that it was called.
  return true;
}

std::optional<int> BrevexLibrary::GetUniqueFileName(NameBuffer &buffer) {
  auto f = reinterpret_cast<BufferFn>(bind(UniqueName));
  if (!f) return std::nullopt;
  buffer.set(buffer.text());
  return f(buffer.data());
}

std::optional<int> BrevexLibrary::ConcatenateRelated(int deleteParts, NameBuffer &buffer) {
  auto f = reinterpret_cast<FlagBufferFn>(bind(Concatenate));
  if (!f) return std::nullopt;
  buffer.set(buffer.text());
  return f(deleteParts, buffer.data());
}

int BrevexLibrary::boxesShown() const { return g_boxesShown; }

std::optional<int> BrevexLibrary::SplitFile(NameBuffer &buffer, int partSize) {
  auto f = reinterpret_cast<IndexedBufferFn>(bind(Split));
  if (!f) return std::nullopt;
  buffer.set(buffer.text());
  return f(buffer.data(), partSize);
}

BrevexLibrary &brevex() {
  static BrevexLibrary library;
  return library;
}

} // namespace platform
