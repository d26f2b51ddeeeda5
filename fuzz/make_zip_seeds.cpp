// Writes the seed archives of the ZIP fuzz target into a folder: plain, folder, encrypted (both
// kinds, also without CRC), same-named and hostile entries, one with ZIP64 end records, each a few
// kilobytes.
#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A name ending in "/" becomes a folder entry and its data goes unused; with link set, data is the
// path the link points to.
struct Entry {
  std::string name;
  std::string data;
  zip_int32_t method = ZIP_CM_DEFLATE;
  zip_uint16_t encryption = ZIP_EM_NONE;
  bool link = false;
};

// Lines repeat but for a counter, so deflate has something to shrink; the last line runs past 1500
// bytes, never cut.
std::string text(int seed) {
  std::string s;
  for (int i = 0; s.size() < 1500; ++i)
    s += "line " + std::to_string(i * seed) + " of seed " + std::to_string(seed) + "\n";
  return s;
}

// An entry libzip refuses is left out and the rest still go in; false means the archive could not
// be opened or closed.
bool write(const std::string &path, const std::vector<Entry> &entries) {
  int err = 0;
  zip_t *z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  for (const Entry &e : entries) {
    // The final 0 leaves the bytes owned by the entry. libzip reads them only in zip_close, so
    // entries must outlive that call.
    zip_source_t *src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    const zip_int64_t i =
        e.name.back() == '/' ? zip_dir_add(z, e.name.c_str(), 0) : zip_file_add(z, e.name.c_str(), src, 0);
    // libzip owns a source only once zip_file_add succeeds; after a failure, or for a folder,
    // which takes none, it is freed here.
    if (i < 0) {
      zip_source_free(src);
      continue;
    }
    if (e.name.back() == '/') zip_source_free(src);
    zip_set_file_compression(z, zip_uint64_t(i), e.method, 9);
    if (e.encryption != ZIP_EM_NONE) zip_file_set_encryption(z, zip_uint64_t(i), e.encryption, "pw");
    // The Unix mode fills the upper 16 bits of the attributes: a link with 0777 is 0xA1FF, stored
    // as 0xA1FF0000.
    if (e.link) zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
  }
  return zip_close(z) == 0;
}

std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Little-endian, n at most 4: bytes 2C 01 give 0x012C, 300. The cast keeps bytes from 0x80 up from
// being sign-extended.
std::uint32_t get(const std::string &b, size_t at, int n) {
  std::uint32_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b[at + k]);
  return v;
}
void put32(std::string &b, size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = char(v >> (8 * k));
}

// AES entries of the second kind: no CRC, version 2 in the AES extra field.
void dropCrc(std::string &zip) {
  // Central and local headers hold the same fields at different offsets, hence the pairs; the
  // extra field follows the fixed part (46 or 30 bytes) and the name.
  auto edit = [&](size_t at, bool central) {
    put32(zip, at + (central ? 16 : 14), 0);
    const size_t names = at + (central ? 28 : 26);
    const size_t extra = at + (central ? 46 : 30) + get(zip, names, 2);
    // Each extra block is a 2-byte id, a 2-byte length and its data, so 7 data bytes mean a step
    // of 11.
    for (size_t p = extra; p + 4 <= extra + get(zip, names + 2, 2); p += 4 + get(zip, p + 2, 2))
      if (get(zip, p, 2) == 0x9901) zip[p + 4] = 2;
  };
  for (size_t cd = zip.find("PK\x01\x02"); cd != std::string::npos; cd = zip.find("PK\x01\x02", cd + 4)) {
    edit(cd, true);
    // Bytes 42 to 45 of a central header give its local header's offset; both copies must change
    // alike.
    edit(get(zip, cd + 42, 4), false);
  }
}

// ZIP64 end records before the end record of an archive without a comment, which then gives its
// counts and the directory's offset as all-ones.
void addZip64(std::string &zip) {
  const size_t end = zip.size() - 22;
  // Read before the insert below, which shifts the end record.
  const std::uint64_t entries = get(zip, end + 10, 2), size = get(zip, end + 12, 4), offset = get(zip, end + 16, 4);
  std::string records;
  auto add = [&](int n, std::uint64_t v) {
    for (int k = 0; k < n; ++k) records += char(v >> (8 * k));
  };
  // Width and value of each field: a 56-byte end record, whose length field leaves out its first
  // 12 bytes (44), then a 20-byte locator pointing at end, where that record lands.
  for (auto [n, v] : {std::pair<int, std::uint64_t>{4, 0x06064b50},
                      {8, 44},
                      {2, 45},
                      {2, 45},
                      {4, 0},
                      {4, 0},
                      {8, entries},
                      {8, entries},
                      {8, size},
                      {8, offset},
                      {4, 0x07064b50},
                      {4, 0},
                      {8, end},
                      {4, 1}})
    add(n, v);
  zip.insert(end, records);
  const size_t moved = end + records.size();
  // Both 16-bit entry counts become 0xFFFF, which sends a reader to the ZIP64 records.
  zip[moved + 8] = zip[moved + 9] = zip[moved + 10] = zip[moved + 11] = '\xFF';
  put32(zip, moved + 16, 0xFFFFFFFF);
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  const std::vector<std::pair<std::string, std::vector<Entry>>> seeds = {
      {"plain", {{"a.txt", text(1)}, {"b.bin", std::string(300, '\1'), ZIP_CM_STORE}, {"empty.txt", ""}}},
      {"zip64", {{"a.txt", text(6)}, {"b.bin", std::string(200, '\2'), ZIP_CM_STORE}}},
      {"folders", {{"sub/", ""}, {"sub/in.txt", text(2)}, {"sub\\win.txt", "w"}}},
      {"pkware", {{"secret.txt", text(3), ZIP_CM_DEFLATE, ZIP_EM_TRAD_PKWARE}}},
      {"aes", {{"d.txt", text(4), ZIP_CM_DEFLATE, ZIP_EM_AES_256}, {"s.txt", text(5), ZIP_CM_STORE, ZIP_EM_AES_128}}},
      {"same", {{"same.txt", "first", ZIP_CM_STORE}, {"SAME.tx_", "second", ZIP_CM_STORE}}},
      {"hostile",
       {{"../up.txt", "u"},
        {"c:/drive.txt", "d"},
        {"link", "/etc/passwd", ZIP_CM_STORE, ZIP_EM_NONE, true},
        {"ok.txt", "ok"}}},
  };
  // The patches below go by seed name, so renaming a seed in the table drops its patch.
  for (const auto &[name, entries] : seeds) {
    const std::string path = dir + "/" + name + ".zip";
    if (!write(path, entries)) return 1;
    std::string bytes = slurp(path);
    if (name == "aes") dropCrc(bytes);
    if (name == "zip64") addZip64(bytes);
    // libzip refuses a second entry of the same name, so it is added under another and renamed in
    // both headers; equal length keeps every offset valid.
    if (name == "same")
      for (size_t at = bytes.find("SAME.tx_"); at != std::string::npos; at = bytes.find("SAME.tx_", at))
        bytes.replace(at, 8, "same.txt");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  return 0;
}
