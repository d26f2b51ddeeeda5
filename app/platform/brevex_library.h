// The decode/encode library libBREVEX32.so, bound by name: it is opened beside the program on the
// first call of any export, and each export is looked up on its own first call. A missing library
// or export is reported to the caller as an empty result, never a crash.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace platform {

// The 256-byte name buffer that the library's name exports rewrite in place: a text from its
// start, NUL-terminated, the rest padded with blanks. Every call gets the full 256 bytes.
class NameBuffer {
public:
  static constexpr int Size = 256;
  NameBuffer();
  explicit NameBuffer(const QString &text);
  // Stores text (cut to 255 bytes), then a NUL, then blanks.
  void set(const QString &text);
  // The text up to its first NUL.
  QString text() const;
  char *data() { return bytes_.data(); }

private:
  std::array<char, Size + 1> bytes_{}; // the last byte stays NUL and is never handed out
};

class BrevexLibrary {
public:
  // Each export: the library's result, or nullopt when the library or the export is missing.
  std::optional<int> DecodeFile(const QString &path, const QString &names, int mode);
  std::optional<int> EncodeFile(const QString &source, const QString &target, int type, int append);
  std::optional<int> GetNumFilesToDecode(const QString &path);
  std::optional<int> GetEncodedFile(NameBuffer &buffer, int index);
  bool SetEncodingApplication(const QString &name);
  std::optional<int> GetUniqueFileName(NameBuffer &buffer);
  std::optional<int> ConcatenateRelated(int deleteParts, NameBuffer &buffer);
  std::optional<int> SplitFile(NameBuffer &buffer, int partSize);

  // How many boxes the library has shown through the program's dialogs in this run.
  int boxesShown() const;

  // Why the last look-up failed (empty when none did).
  QString errorText() const { return error_; }

  // The library file: libBREVEX32.so beside the program unless another path was set.
  QString libraryPath() const;
  // Binds another library file from the next call on (tests); an empty path restores the default.
  void setLibraryPath(const QString &path);

private:
  enum Export { Decode, Encode, NumFiles, EncodedFile, SetApplication, UniqueName, Concatenate, Split, Count };
  void *bind(Export e);
  bool open();

  QString path_;
  void *handle_ = nullptr;
  std::array<void *, Count> functions_{};
  QString error_;
};

// The one binding of the program.
BrevexLibrary &brevex();

namespace brevex_hooks {
// The dialog hooks the library is given: they show its boxes and its Save As dialog through
// platform::dialogs(). Exposed for tests.
int messageBox(const char *text, const char *title, int buttons);
int saveAs(char *buffer, int size, const char *title);
} // namespace brevex_hooks

} // namespace platform
