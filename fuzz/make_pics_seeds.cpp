// Writes the seed sets of the PICS reader's fuzz target into a folder: both layouts, an empty
// picture, names with "^", and hostile sets (names that climb out, that hold a folder part or are
// absolute, sizes that run past the end, a repeated name, another layout tag).
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Picture = std::pair<std::string, std::string>; // stored name, bytes

const char kAbc[] = "PICS_1.1.03.abc:TAMRELLPICSTAGXX:";
const char kXyz[] = "PICS_1.1.03.xyz:TAMRELLPICSTAGXX:";
constexpr size_t kRecord = 300;
constexpr size_t kThumbnail = 14938;

std::string record(const std::string &name, size_t size) {
  std::string r = "Happy" + name + "^" + std::to_string(size);
  r.resize(kRecord, '@');
  return r;
}

// A set as the writer makes it; sizes, when given, stand in the records in place of the real ones.
std::string set(bool thumbnails, const std::vector<Picture> &pictures, const std::vector<size_t> &sizes = {}) {
  std::string out = thumbnails ? kAbc : kXyz;
  auto sizeOf = [&](size_t k) { return k < sizes.size() ? sizes[k] : pictures[k].second.size(); };
  if (thumbnails)
    for (size_t k = 0; k < pictures.size(); ++k) {
      out += record("!R29!" + pictures[k].first + ".bmp", sizeOf(k));
      std::string bmp = "BM";
      bmp.resize(kThumbnail, char(k + 1));
      out += bmp;
    }
  for (const Picture &p : pictures) out += p.second;
  if (!thumbnails)
    for (size_t k = pictures.size(); k-- > 0;) out += record(pictures[k].first, sizeOf(k));
  return out;
}

bool write(const std::string &folder, const std::string &name, const std::string &bytes) {
  std::ofstream f(folder + "/" + name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(f);
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pics_seeds FOLDER\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::vector<Picture> plain{{"a.jpg", std::string(700, 'a')}, {"b.jpg", "bb"}, {"c.jpg", std::string(900, 'c')}};
  const std::vector<std::pair<std::string, std::string>> seeds{
      {"xyz.pics", set(false, plain)},
      {"abc.pics", set(true, {{"a.jpg", std::string(300, 'a')}, {"x^y.jpg", "xy"}})},
      {"empty-picture.pics", set(false, {{"empty.jpg", ""}, {"b.jpg", "b"}})},
      {"climbing.pics", set(false, {{"../up.jpg", "u"}, {"a/b.jpg", "b"}, {"/abs.jpg", "c"}, {"..", "d"}})},
      {"climbing-thumbnail.pics", set(true, {{"../up.jpg", "u"}, {"/", "v"}})},
      {"repeated.pics", set(false, {{"same.jpg", "one"}, {"same.jpg", "two"}, {"SAME.jpg", "three"}})},
      {"past-the-end.pics", set(false, plain, {700, 2, 100000})},
      {"huge-size.pics", set(true, {{"a.jpg", "aaaa"}}, {999999999999999})},
      {"other-tag.pics", "PICS_1.1.03.qrs:TAMRELLPICSTAGXX:" + std::string(400, '@')},
      {"header-only.pics", kXyz},
  };
  for (const auto &[name, bytes] : seeds)
    if (!write(dir, name, bytes)) {
      std::fprintf(stderr, "make_pics_seeds: cannot write %s\n", name.c_str());
      return 1;
    }
  return 0;
}
