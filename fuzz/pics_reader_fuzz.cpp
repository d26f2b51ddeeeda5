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

#include "target_folder.h"
#include "viewer/pics_reader.h"

namespace {

namespace fs = std::filesystem;

struct Scratch : fuzz::TargetFolder {
  Scratch() : TargetFolder("kestrun-pics-fuzz", "set.pics", "temp") {}
  // Everything made is a plain file in the target, no more of them than pieces; then the target
  // is emptied.
  void checkAndClear(std::size_t pieces) const {
    checkNothingOutside();
    std::size_t files = 0;
    for (const auto &e : fs::directory_iterator(out)) {
      if (e.is_symlink() || !e.is_regular_file()) fail("not a plain file", e.path());
      ++files;
    }
    if (files > pieces) fail("more files than pieces", out);
    clear();
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Scratch s;
  {
    std::ofstream file(s.input, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  const QString set = QString::fromStdString(s.input.string());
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
