// The ZIP layer's listing and extraction over an arbitrary archive: open and count, every entry's
// information in order and by index, then every entry extracted by index and by name, with and
// without a password. Whatever the archive holds, every file made stays inside the target folder
// and no link is ever made.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "archive/zip_library.h"
#include "archive/zip_records.h"
#include "target_folder.h"

namespace {

namespace fs = std::filesystem;

// Entries asked for at most, so that one input stays quick.
constexpr std::int32_t kMostEntries = 64;

// The archive at the scratch folder's root, extracted into the target folder.
struct Scratch : fuzz::TargetFolder {
  Scratch() : TargetFolder("kestrun-zip-fuzz", "test.zip", "out") {}
  // Everything made is inside the target, is a plain file or folder, and no link; then the target
  // is emptied.
  void checkAndClear() const {
    checkNothingOutside();
    for (const auto &e : fs::recursive_directory_iterator(out)) {
      if (e.is_symlink()) fail("a link was made", e.path());
      if (!e.is_regular_file() && !e.is_directory()) fail("neither a file nor a folder", e.path());
    }
    clear();
  }
};

void extract(const Scratch &s, archive::UnzipCommand &cmd, archive::UnzipStrings &strings, archive::ZipEntryInfo &info,
             archive::ZipAux &aux, const archive::ZipEntryIndexes *entries, const QByteArray &spec, bool password) {
  archive::InitUnzipCommand(cmd, strings, aux);
  archive::setText(strings.ArchivePath, QByteArray::fromStdString(s.input.string()));
  archive::setText(strings.DestinationDir, QByteArray::fromStdString(s.out.string()));
  archive::setText(strings.FileSpec, spec);
  cmd.FunctionCode = 8;
  cmd.DecryptFlag = password ? -1 : 0;
  if (password) archive::setText(strings.Password, QByteArray("pw"));
  archive::dunzipVB(cmd, strings, info, aux, entries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Scratch s;
  {
    std::ofstream file(s.input, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  archive::closeZipLibrary();
  archive::UnzipCommand cmd;
  archive::UnzipStrings strings;
  archive::ZipEntryInfo info{};
  archive::ZipAux aux;
  archive::InitUnzipCommand(cmd, strings, aux);
  archive::setText(strings.ArchivePath, QByteArray::fromStdString(s.input.string()));
  cmd.FunctionCode = 1;
  if (archive::dunzipVB(cmd, strings, info, aux) == archive::ZipOk) {
    const std::int32_t count = std::min(cmd.EntryCount, kMostEntries);
    QByteArray names;
    for (std::int32_t i = 0; i < count; ++i) {
      cmd.FunctionCode = 2;
      if (archive::dunzipVB(cmd, strings, info, aux) != archive::ZipOk) break;
    }
    for (std::int32_t i = 0; i < count; ++i) {
      cmd.FunctionCode = 7;
      cmd.EntryIndex = i;
      if (archive::dunzipVB(cmd, strings, info, aux) == archive::ZipOk && names.size() < 1000)
        names += '"' + archive::readText(info.EntryName) + "\" ";
      const archive::ZipEntryIndexes one{i};
      extract(s, cmd, strings, info, aux, &one, QByteArray(), i % 2 == 1);
    }
    extract(s, cmd, strings, info, aux, nullptr, names, false);
    extract(s, cmd, strings, info, aux, nullptr, names, true);
  }
  s.checkAndClear();
  return 0;
}
