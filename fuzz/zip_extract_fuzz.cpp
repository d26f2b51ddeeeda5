// The ZIP layer's listing and extraction over an arbitrary archive: open and count, every entry's
// information in order and by index, then every entry extracted by index and by name, with and
// without a password. Whatever the archive holds, every file made stays inside the target folder
// and no link is ever made; a walk of its directory in slices keeps its plan's promises, and
// counts the entries libzip reads; and read a slice of its directory at a time, the archive answers
// every request as when read whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "archive/zip_directory.h"
#include "archive/zip_library.h"
#include "archive/zip_records.h"
#include "archive/zip_slices.h"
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

std::int16_t extract(const Scratch &s, archive::UnzipCommand &cmd, archive::UnzipStrings &strings,
                     archive::ZipEntryInfo &info, archive::ZipAux &aux, const archive::ZipEntryIndexes *entries,
                     const QByteArray &spec, bool password) {
  archive::InitUnzipCommand(cmd, strings, aux);
  archive::setText(strings.ArchivePath, QByteArray::fromStdString(s.input.string()));
  archive::setText(strings.DestinationDir, QByteArray::fromStdString(s.out.string()));
  archive::setText(strings.FileSpec, spec);
  cmd.FunctionCode = 8;
  cmd.DecryptFlag = password ? -1 : 0;
  if (password) archive::setText(strings.Password, QByteArray("pw"));
  return archive::dunzipVB(cmd, strings, info, aux, entries);
}

// What a request said of an entry.
std::string said(std::int16_t result, const archive::ZipEntryInfo &info) {
  std::string out = std::to_string(result);
  if (result != archive::ZipOk) return out + "\n";
  const archive::ZipEntryDetails &e = archive::lastZipEntry();
  return out + " " + e.name.toStdString() + " " + std::to_string(e.uncompressedSize) + " " +
         std::to_string(e.compressedSize) + " " + std::to_string(e.method) + " " + std::to_string(info.EntryFlags) +
         " " + archive::readText(info.DateText).toStdString() + "\n";
}

// What the layer answers: of the entries, and the results of the extractions.
struct Answers {
  std::string entries; // empty when the archive does not open
  std::vector<std::int16_t> extracted;
};

// Every request over the archive.
Answers readThrough(const Scratch &s) {
  archive::closeZipLibrary();
  archive::UnzipCommand cmd;
  archive::UnzipStrings strings;
  archive::ZipEntryInfo info{};
  archive::ZipAux aux;
  archive::InitUnzipCommand(cmd, strings, aux);
  archive::setText(strings.ArchivePath, QByteArray::fromStdString(s.input.string()));
  cmd.FunctionCode = 1;
  Answers a;
  if (archive::dunzipVB(cmd, strings, info, aux) != archive::ZipOk) return a;
  std::string &out = a.entries;
  out = "entries " + std::to_string(cmd.EntryCount) + "\n";
  const std::int32_t count = std::min(cmd.EntryCount, kMostEntries);
  QByteArray names;
  for (std::int32_t i = 0; i < count; ++i) {
    cmd.FunctionCode = 2;
    const std::int16_t r = archive::dunzipVB(cmd, strings, info, aux);
    out += said(r, info);
    if (r != archive::ZipOk) break;
  }
  for (std::int32_t i = count - 1; i >= 0; --i) {
    cmd.FunctionCode = 7;
    cmd.EntryIndex = i;
    const std::int16_t r = archive::dunzipVB(cmd, strings, info, aux);
    out += said(r, info);
    if (r == archive::ZipOk && names.size() < 1000) names += '"' + archive::readText(info.EntryName) + "\" ";
    const archive::ZipEntryIndexes one{i};
    a.extracted.push_back(extract(s, cmd, strings, info, aux, &one, QByteArray(), i % 2 == 1));
  }
  a.extracted.push_back(extract(s, cmd, strings, info, aux, nullptr, names, false));
  a.extracted.push_back(extract(s, cmd, strings, info, aux, nullptr, names, true));
  return a;
}

// Read in slices, the archive answers as when read whole, when libzip opens it whole. An entry
// extracted whole is extracted in slices too; one whose data runs on past the end of the file may
// read other bytes there, so that its failure may be another or none.
bool sameAnswers(const Answers &whole, const Answers &sliced) {
  if (whole.entries.empty()) return true;
  if (sliced.entries != whole.entries || sliced.extracted.size() != whole.extracted.size()) return false;
  for (std::size_t k = 0; k < whole.extracted.size(); ++k)
    if (whole.extracted[k] == archive::ZipOk && sliced.extracted[k] != archive::ZipOk) return false;
  return true;
}

// The directory's plan in slices of perSlice: within the file, slices that start at 0, rise and
// share out the entries, and as many entries as libzip reads when it opens the archive whole.
void checkPlan(const fs::path &input, std::int64_t libzipEntries, std::uint64_t perSlice) {
  const int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) std::abort();
  const std::uint64_t size = std::uint64_t(st.st_size);
  const auto plan = archive::ziplib::planDirectory(fd, size, perSlice);
  bool ok = ::lseek(fd, 0, SEEK_CUR) == 0;
  ::close(fd);
  if (plan) {
    ok = ok && plan->perSlice == perSlice && plan->offset <= size && plan->size <= size - plan->offset &&
         plan->slices() == (plan->entries + perSlice - 1) / perSlice &&
         (libzipEntries < 0 || std::uint64_t(libzipEntries) == plan->entries);
    std::uint64_t total = 0;
    for (std::size_t k = 0; ok && k < plan->slices(); ++k) {
      ok = plan->sliceStarts[k] < plan->size &&
           (k == 0 ? plan->sliceStarts[k] == 0 : plan->sliceStarts[k - 1] < plan->sliceStarts[k]);
      total += plan->sliceEntries(k);
    }
    ok = ok && total == plan->entries;
  }
  if (!ok) {
    std::fprintf(stderr, "fuzz: a broken directory plan in slices of %llu\n",
                 static_cast<unsigned long long>(perSlice));
    std::abort();
  }
}

// The entries libzip reads from the whole archive, or -1 when it does not open it.
std::int64_t libzipEntries(const fs::path &input) {
  zip_t *z = zip_open(input.c_str(), ZIP_RDONLY, nullptr);
  if (!z) return -1;
  const std::int64_t n = zip_get_num_entries(z, 0);
  zip_discard(z);
  return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Scratch s;
  {
    std::ofstream file(s.input, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  const std::int64_t entries = libzipEntries(s.input);
  for (std::uint64_t perSlice : {1, 3}) checkPlan(s.input, entries, perSlice);
  using archive::ziplib::SlicedArchive;
  SlicedArchive::setEntriesPerSlice(std::uint64_t(1) << 40); // whole
  const Answers whole = readThrough(s);
  s.checkAndClear();
  SlicedArchive::setEntriesPerSlice(2);
  const Answers sliced = readThrough(s);
  if (!sameAnswers(whole, sliced)) {
    std::fprintf(stderr, "fuzz: read in slices, the archive answers otherwise:\n%s\nwhole:\n%s\n",
                 sliced.entries.c_str(), whole.entries.c_str());
    std::abort();
  }
  s.checkAndClear();
  return 0;
}
