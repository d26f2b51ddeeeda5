// The PICS reader over an arbitrary set: the header and the index are read and checked, then every
// picture and thumbnail found is written into the scratch folder. Whatever the set holds, every
// file made is a plain file inside that folder, one per piece at most.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "viewer/pics_reader.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
  fs::path root, set, deep, out;
  Scratch() {
    std::error_code ec;
    const fs::path base = fs::exists("/dev/shm", ec) ? "/dev/shm" : "/tmp";
    std::string pattern = (base / "kestrun-pics-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    set = root / "set.pics";
    // The target lies three folders down, so that a name climbing out of it shows above it.
    deep = root / "a" / "b";
    out = deep / "temp";
    fs::create_directories(out);
    fs::current_path(root);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  [[noreturn]] static void fail(const char *what, const fs::path &p) {
    std::fprintf(stderr, "pics fuzz: %s: %s\n", what, p.c_str());
    std::abort();
  }
  // Everything made is a plain file in the target, no more of them than pieces; then the target
  // is emptied.
  void checkAndClear(std::size_t pieces) const {
    for (const fs::path &level : {root, root / "a", deep})
      for (const auto &e : fs::directory_iterator(level))
        if (e.path() != set && e.path() != root / "a" && e.path() != deep && e.path() != out)
          fail("written outside the target folder", e.path());
    std::size_t files = 0;
    for (const auto &e : fs::directory_iterator(out)) {
      if (e.is_symlink() || !e.is_regular_file()) fail("not a plain file", e.path());
      ++files;
    }
    if (files > pieces) fail("more files than pieces", out);
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(out)) fs::remove_all(e.path(), ec);
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Scratch s;
  {
    std::ofstream file(s.set, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  const QString set = QString::fromStdString(s.set.string());
  const viewer::PicsContents contents = viewer::readPicsContents(set);
  std::size_t pieces = 0;
  if (contents.status == viewer::PicsStatus::Readable) {
    pieces = contents.thumbnails.size() + contents.pictures.size();
    int failed = 0;
    const QStringList written =
        viewer::extractPicsPieces(set, contents, QString::fromStdString(s.out.string()), &failed);
    if (std::size_t(written.size()) + std::size_t(failed) != pieces) Scratch::fail("pieces unaccounted for", s.out);
  }
  s.checkAndClear(pieces);
  return 0;
}
