/*
 * Checks planDirectory in two ways: sound archives must give a plan that matches what libzip reads
 * from the same file, and damaged ones must give none. Archives come either from libzip or from
 * build, which lays the records out byte by byte and remembers where each one starts. Sound
 * archives go through expectSound, which compares slice starts, entry counts and names. For the
 * refusals, a copy of an accepted archive gets one edit at a remembered position and is then
 * written out and planned. Files live in the fixture's temporary directory, and a later write
 * reuses the same file name.
 */
#include "archive/zip_directory.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>

using archive::ziplib::DirectoryPlan;
using archive::ziplib::planDirectory;

namespace {

// Goes from the highest byte down, so the bytes 50 4B 01 02 read with width 4 give 0x02014B50. The
// reads use at(), so a position past the string throws instead of reading stray memory.
std::uint64_t getLe(const std::string &b, std::size_t at, int width) {
  std::uint64_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = v << 8 | std::uint8_t(b.at(at + std::size_t(i)));
  return v;
}
// Overwrites in place and never grows the string. Only the low width bytes of v are kept, which
// the add helper further down relies on when it subtracts by wrapping around.
void putLe(std::string &b, std::size_t at, int width, std::uint64_t v) {
  for (int i = 0; i < width; ++i, v >>= 8) b.at(at + std::size_t(i)) = char(v & 0xFF);
}
// Fields of the given widths, little-endian.
void appendFields(std::string &b, std::initializer_list<std::pair<int, std::uint64_t>> fields) {
  for (auto [width, v] : fields) {
    // The room has to be appended first, because putLe only writes to bytes that already exist.
    b.append(std::size_t(width), '\0');
    putLe(b, b.size() - std::size_t(width), width, v);
  }
}

// A stored archive written byte by byte, and where its records lie.
struct Entry {
  // The name also serves as the entry's data. The extra field and comment go into the directory
  // header only; the local header declares no extra field.
  std::string name, extra, comment;
};
struct Built {
  // The positions below count from the start of bytes, unlike DirectoryPlan::sliceStarts, which
  // counts from the start of the directory. An edit that inserts or removes bytes must adjust them
  // itself. zip64 and locator stay 0 in an archive built without ZIP64 records.
  std::string bytes;
  std::vector<std::size_t> headers;
  std::size_t directory = 0, end = 0, zip64 = 0, locator = 0;
};

// With zip64, the end record gives its counts and the directory's offset as all-ones and its size
// as the real value, which the ZIP64 record repeats.
Built build(const std::vector<Entry> &entries, const std::string &comment = "", bool zip64 = false) {
  Built b;
  std::string &o = b.bytes;
  // Where each local header starts, kept for the last field of the matching directory header.
  std::vector<std::size_t> locals;
  for (const Entry &e : entries) {
    locals.push_back(o.size());
    // Taken over the name because the name is the data; libzip and the header fields thus describe
    // the same bytes.
    const auto crc = crc32(0, reinterpret_cast<const Bytef *>(e.name.data()), uInt(e.name.size()));
    appendFields(o, {{4, 0x04034b50},
                     {2, 20},
                     {2, 0},
                     {2, 0},
                     {2, 0},
                     {2, 0x21},
                     {4, crc},
                     {4, e.name.size()},
                     {4, e.name.size()},
                     {2, e.name.size()},
                     {2, 0}});
    o += e.name + e.name; // the name, and the entry's data
  }
  b.directory = o.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry &e = entries[i];
    b.headers.push_back(o.size());
    const auto crc = crc32(0, reinterpret_cast<const Bytef *>(e.name.data()), uInt(e.name.size()));
    appendFields(o, {{4, 0x02014b50},
                     {2, 20},
                     {2, 20},
                     {2, 0},
                     {2, 0},
                     {2, 0},
                     {2, 0x21},
                     {4, crc},
                     {4, e.name.size()},
                     {4, e.name.size()},
                     {2, e.name.size()},
                     {2, e.extra.size()},
                     {2, e.comment.size()},
                     {2, 0},
                     {2, 0},
                     {4, 0},
                     {4, locals[i]}});
    o += e.name + e.extra + e.comment;
  }
  // Must be taken before any end record is appended, since o keeps growing from here on.
  const std::size_t size = o.size() - b.directory;
  if (zip64) {
    b.zip64 = o.size();
    // The 44 is the record's length without its first 12 bytes (signature and this field): 56 -
    // 12. planDirectory demands that this length lead exactly to the locator, so nothing may be
    // appended between the two.
    appendFields(o, {{4, 0x06064b50},
                     {8, 44},
                     {2, 45},
                     {2, 45},
                     {4, 0},
                     {4, 0},
                     {8, entries.size()},
                     {8, entries.size()},
                     {8, size},
                     {8, b.directory}});
    b.locator = o.size();
    appendFields(o, {{4, 0x07064b50}, {4, 0}, {8, b.zip64}, {4, 1}});
  }
  b.end = o.size();
  // The all-ones value makes planDirectory take the count from the ZIP64 record. Without such a
  // record the same value would be refused, so the plain form has to hold fewer than 65,535
  // entries.
  const std::uint64_t count = zip64 ? 0xFFFF : entries.size();
  appendFields(o, {{4, 0x06054b50},
                   {2, 0},
                   {2, 0},
                   {2, count},
                   {2, count},
                   {4, size},
                   {4, zip64 ? 0xFFFFFFFF : b.directory},
                   {2, comment.size()}});
  o += comment;
  return b;
}

// The literal is split because a, b, c and d are hex digits and would otherwise be read as part of
// the \x00 escape. The explicit length is needed as well: without it the string would end at the
// zero byte, after 3 of its 8 bytes.
const std::string kExtra("\xFE\xCA\x04\x00"
                         "abcd",
                         8); // one well-formed extra field

class ZipDirectory : public ::testing::Test {
protected:
  QTemporaryDir dir;

  std::string path(const char *name) const { return QFile::encodeName(dir.filePath(name)).toStdString(); }
  // Each call replaces the same made.zip, so a path returned earlier then names the new content.
  // The file is closed when f goes out of scope, so the bytes are on file before the caller opens
  // it.
  std::string write(const std::string &bytes) const {
    const std::string p = path("made.zip");
    QFile f(QString::fromStdString(p));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), qint64(bytes.size()));
    return p;
  }
  static std::string read(const std::string &p) {
    QFile f(QString::fromStdString(p));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
  }
  // Opens the file afresh and hands planDirectory its real length, so an edit that shortens or
  // lengthens the archive needs no size passed along.
  static std::optional<DirectoryPlan> planFile(const std::string &p, std::uint64_t perSlice) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    const off_t before = ::lseek(fd, 0, SEEK_CUR);
    // Seeking to the end gives the file's size and leaves the descriptor's offset there while the
    // walk runs. The walk still finds its data because it names a position with every read.
    auto plan = planDirectory(fd, std::uint64_t(::lseek(fd, 0, SEEK_END)), perSlice);
    EXPECT_EQ(::lseek(fd, before, SEEK_SET), before);
    ::close(fd);
    return plan;
  }
  std::optional<DirectoryPlan> plan(const std::string &bytes, std::uint64_t perSlice) const {
    return planFile(write(bytes), perSlice);
  }

  // The archive's names in order, as libzip reads the whole directory.
  static std::vector<std::string> libzipNames(const std::string &p) {
    int err = 0;
    zip_t *z = zip_open(p.c_str(), ZIP_RDONLY, &err);
    EXPECT_NE(z, nullptr) << "libzip error " << err;
    std::vector<std::string> names;
    if (!z) return names;
    // Names are asked for raw, without conversion to another encoding, so that they can be
    // compared byte for byte with those in the directory headers.
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
      names.emplace_back(zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW));
    zip_discard(z);
    return names;
  }

  // The archive at p, walked in slices of perSlice, holds what libzip reads: as many entries, and
  // each slice starts at the header of the entry libzip has at that place.
  static void expectSound(const std::string &p, std::uint64_t perSlice) {
    // A failed ASSERT below leaves only this helper, and the caller goes on with its next slice
    // size; the trace tells which size failed.
    SCOPED_TRACE("slices of " + std::to_string(perSlice));
    const std::optional<DirectoryPlan> plan = planFile(p, perSlice);
    ASSERT_TRUE(plan);
    const std::vector<std::string> names = libzipNames(p);
    const std::string bytes = read(p);
    ASSERT_EQ(plan->entries, names.size());
    EXPECT_LE(plan->offset + plan->size, bytes.size());
    // The division rounds up: 5 entries in slices of 2 give (5 + 1) / 2 = 3 slices, and no entries
    // give 0.
    ASSERT_EQ(plan->slices(), (names.size() + perSlice - 1) / perSlice);
    std::uint64_t total = 0;
    for (std::size_t k = 0; k < plan->slices(); ++k) {
      const std::uint64_t n = plan->sliceEntries(k);
      // Only the last slice may be short, and none may be empty: 5 entries in slices of 2 must
      // come out as 2, 2 and 1.
      EXPECT_TRUE(n == perSlice || (k + 1 == plan->slices() && n > 0 && n < perSlice)) << k;
      EXPECT_LT(plan->sliceBegin(k), plan->sliceEnd(k));
      const std::size_t at = std::size_t(plan->offset + plan->sliceBegin(k));
      ASSERT_EQ(getLe(bytes, at, 4), 0x02014b50u) << k;
      // The name follows the header's 46 fixed bytes, and its length is the two-byte field at 28.
      // Slice k has to begin at entry k * perSlice, so a start that is off by a whole header is
      // caught here even though its signature is right.
      EXPECT_EQ(bytes.substr(at + 46, getLe(bytes, at + 28, 2)), names[k * perSlice]) << k;
      total += n;
    }
    EXPECT_EQ(total, names.size());
    if (plan->slices() > 0) {
      EXPECT_EQ(plan->sliceStarts[0], 0u);
      EXPECT_EQ(plan->sliceEnd(plan->slices() - 1), plan->size);
    }
  }

  // An archive written by libzip with count entries of varied names, extra fields and comments.
  void libzipArchive(const std::string &p, int count) const {
    int err = 0;
    zip_t *z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < count; ++i) {
      // The running number at the end keeps the names distinct, as zip_file_add without
      // ZIP_FL_OVERWRITE refuses a name already present. The varying run of n makes header lengths
      // differ, so slice starts can't be had by multiplying.
      const std::string entry =
          "d" + std::to_string(i % 7) + "/" + std::string(std::size_t(i % 41), 'n') + "." + std::to_string(i);
      // The 0 tells libzip not to free the buffer, which is a string literal. libzip reads it only
      // in zip_close, so whatever is passed here must live until then.
      const zip_int64_t at = zip_file_add(z, entry.c_str(), zip_source_buffer(z, "data", 4, 0), 0);
      ASSERT_GE(at, 0);
      zip_set_file_compression(z, zip_uint64_t(at), ZIP_CM_STORE, 0);
      if (i % 3 == 0) {
        const std::string extra(std::size_t(i % 50), 'e');
        zip_file_extra_field_set(z, zip_uint64_t(at), 0xCAFE, ZIP_EXTRA_FIELD_NEW,
                                 reinterpret_cast<const zip_uint8_t *>(extra.data()), zip_uint16_t(extra.size()),
                                 ZIP_FL_CENTRAL | ZIP_FL_LOCAL);
      }
      if (i % 4 == 1) {
        const std::string comment(std::size_t(i % 90 + 1), 'c');
        zip_file_set_comment(z, zip_uint64_t(at), comment.data(), zip_uint16_t(comment.size()), 0);
      }
    }
    zip_set_archive_comment(z, "archive comment", 15);
    EXPECT_EQ(zip_close(z), 0);
  }
};

TEST_F(ZipDirectory, LibzipArchivesWalkInSlices) {
  // The pairs cover slices that come out even (3 by 3), a short last slice (300 by 7 gives 42 full
  // slices and one of 6) and a slice larger than the whole archive.
  for (int count : {1, 2, 3, 5, 300}) {
    SCOPED_TRACE(std::to_string(count) + " entries");
    const std::string p = path("libzip.zip");
    libzipArchive(p, count);
    for (std::uint64_t perSlice : {1, 2, 3, 7, 1000}) expectSound(p, perSlice);
  }
}

// libzip writes ZIP64 end records once an archive holds more than 65,535 entries.
TEST_F(ZipDirectory, LibzipZip64ArchiveWalks) {
  const std::string p = path("libzip.zip");
  // 65,546 entries: slices of 65,536 leave 10 for the second slice, and slices of 1 need more
  // starts than planDirectory reserves ahead, so the list must grow during the walk.
  libzipArchive(p, 65536 + 10);
  const std::string bytes = read(p);
  // Makes sure that the archive really has a ZIP64 record; otherwise the walks below would pass
  // without testing one.
  ASSERT_NE(bytes.find("PK\x06\x06"), std::string::npos);
  for (std::uint64_t perSlice : {1, 10000, 65536}) expectSound(p, perSlice);
}

TEST_F(ZipDirectory, HandBuiltArchivesWalk) {
  // Headers so long that one's fixed part straddles the walk's 1 MiB blocks.
  std::vector<Entry> across;
  // The next header after the loop starts 20 bytes before the first 1 MiB block ends, leaving 26
  // of its 46 fixed bytes outside. The walk must then refill its block from that header.
  const std::size_t boundary = (std::size_t(1) << 20) - 20;
  for (std::size_t pos = 0, i = 0; pos < boundary; ++i) {
    const std::size_t rest = boundary - pos;
    // Each entry takes 46 bytes of header, 4 of name and its comment. Stopping at 60000 instead of
    // the field's limit leaves at least 5,536 bytes for the next round, so rest - 50 can't go
    // below zero. The last entry takes exactly what remains: 17 entries fill 1,020,850 bytes and
    // the 18th gets a comment of 27,656.
    const std::size_t comment = rest - 50 <= 0xFFFF ? rest - 50 : 60000;
    char name[8];
    std::snprintf(name, sizeof name, "e%03zu", i);
    across.push_back({name, "", std::string(comment, 'c')});
    pos += 50 + comment;
  }
  for (const char *name : {"after1", "after2", "after3"}) across.push_back({name, kExtra, "x"});

  const std::vector<Entry> three{{"a.txt", kExtra, ""}, {"sub/b.txt", "", "a comment"}, {"c", kExtra, "c"}};
  struct Case {
    const char *what;
    Built archive;
  } cases[] = {
      {"across blocks", build(across)},
      {"stored, with a comment", build(three, "archive comment")},
      {"with ZIP64 records", build(three, "", true)},
      {"with ZIP64 records and a comment", build(three, "note", true)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string p = write(c.archive.bytes);
    for (std::uint64_t perSlice : {1, 2, 3}) expectSound(p, perSlice);
  }

  // An archive without entries has a plan without slices.
  const std::string empty = write(build({}).bytes);
  const std::optional<DirectoryPlan> none = planFile(empty, 5);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->entries, 0u);
  EXPECT_EQ(none->size, 0u);
  EXPECT_EQ(none->slices(), 0u);
  EXPECT_TRUE(libzipNames(empty).empty());
  // The archive itself has just been accepted with slices of 5, so the refusal comes from the
  // slice size.
  EXPECT_FALSE(planFile(empty, 0)) << "slices of no entries";
}

TEST_F(ZipDirectory, MalformedDirectoriesAreRefused) {
  const std::vector<Entry> three{{"a.txt", kExtra, ""}, {"sub/b.txt", "", "a comment"}, {"c", kExtra, "c"}};
  const Built plain = build(three, "note"), zip64 = build(three, "", true);
  // Both bases must be accepted unedited, or the refusals below would prove nothing about the
  // edits.
  ASSERT_TRUE(plan(plain.bytes, 1));
  ASSERT_TRUE(plan(zip64.bytes, 1));

  const auto at = [](Built &b, std::size_t pos, int width, std::uint64_t v) { putLe(b.bytes, pos, width, v); };
  // A negative by wraps around as unsigned, and putLe keeps the low bytes: a count of 3 with -1
  // added becomes 2.
  const auto add = [](Built &b, std::size_t pos, int width, std::int64_t by) {
    putLe(b.bytes, pos, width, getLe(b.bytes, pos, width) + std::uint64_t(by));
  };
  // Where two fields must agree, the edits change both, so that their mismatch is not what gets
  // the archive refused. The ZIP64 offset of 2^64 - 16 is picked because adding the directory's
  // 179 bytes would wrap to 163, which looks like a valid end.
  struct Case {
    const char *what;
    const Built &base;
    std::function<void(Built &)> edit;
  } cases[] = {
      {"a header cut short", plain,
       [&](Built &b) {
         // The last header is 56 bytes long, so keeping 30 removes 26. The directory shrinks from
         // 179 to 153 bytes, still enough for three headers of 46 by the count check, so it is the
         // walk that meets the short header.
         const std::size_t cut = b.headers.back() + 30, removed = b.end - cut;
         b.bytes.erase(cut, removed);
         // Has to come before the size is patched: the end record has moved down to the cut, and
         // the next line finds its size field through b.end.
         b.end = cut;
         add(b, b.end + 12, 4, -std::int64_t(removed));
       }},
      {"a name past the directory's end", plain, [&](Built &b) { at(b, b.headers.back() + 28, 2, 0xFFFF); }},
      {"an extra field one byte past the end", plain, [&](Built &b) { add(b, b.headers.back() + 30, 2, 1); }},
      {"a comment one byte past the end", plain, [&](Built &b) { add(b, b.headers.back() + 32, 2, 1); }},
      {"a first name running into the next header", plain, [&](Built &b) { add(b, b.headers[0] + 28, 2, 1); }},
      {"a count above the headers", plain, [&](Built &b) { add(b, b.end + 8, 2, 1), add(b, b.end + 10, 2, 1); }},
      {"a count below the headers", plain, [&](Built &b) { add(b, b.end + 8, 2, -1), add(b, b.end + 10, 2, -1); }},
      {"a ZIP64 count above the headers", zip64,
       [&](Built &b) { add(b, b.zip64 + 24, 8, 1), add(b, b.zip64 + 32, 8, 1); }},
      {"entries on this disk other than the total", plain, [&](Built &b) { add(b, b.end + 8, 2, -1); }},
      {"ZIP64 entries on this disk other than the total", zip64, [&](Built &b) { add(b, b.zip64 + 24, 8, -1); }},
      {"a directory size too large", plain, [&](Built &b) { add(b, b.end + 12, 4, 1); }},
      {"a directory size too small", plain, [&](Built &b) { add(b, b.end + 12, 4, -1); }},
      {"a directory offset past the file", plain, [&](Built &b) { at(b, b.end + 16, 4, b.bytes.size() + 10); }},
      {"a ZIP64 offset whose end overflows", zip64, [&](Built &b) { at(b, b.zip64 + 48, 8, ~std::uint64_t(15)); }},
      {"a directory that ends before the ZIP64 record", zip64,
       [&](Built &b) { add(b, b.zip64 + 40, 8, -1), add(b, b.end + 12, 4, -1); }},
      {"a second end record signature in the comment", plain,
       [&](Built &b) { b = build(three, std::string("x\x50\x4b\x05\x06y", 6)); }},
      {"an end record signature in the last entry's comment", plain,
       [&](Built &b) {
         // The 30 bytes after the false signature are enough to fill out a whole end record, so
         // the refusal doesn't depend on the false one being cut short.
         b = build({{"a.txt", "", ""}, {"b.txt", "", std::string("\x50\x4b\x05\x06", 4) + std::string(30, '0')}});
       }},
      {"a comment that stops short of the file's end", plain, [&](Built &b) { add(b, b.end + 20, 2, -1); }},
      {"a comment past the file's end", plain, [&](Built &b) { add(b, b.end + 20, 2, 1); }},
      {"bytes after the archive", plain, [&](Built &b) { b.bytes += '\0'; }},
      {"a file too short for an end record", plain, [&](Built &b) { b.bytes = "PK\x05\x06"; }},
      {"a ZIP64 locator pointing past the file", zip64,
       [&](Built &b) { at(b, b.locator + 8, 8, b.bytes.size() + 100); }},
      {"a ZIP64 locator pointing before the record", zip64, [&](Built &b) { add(b, b.locator + 8, 8, -8); }},
      {"a ZIP64 record without its signature", zip64, [&](Built &b) { b.bytes[b.zip64] = 'Q'; }},
      {"a ZIP64 record that runs past the locator", zip64, [&](Built &b) { add(b, b.zip64 + 4, 8, 1); }},
      {"a ZIP64 record that ends before the locator", zip64, [&](Built &b) { add(b, b.zip64 + 4, 8, -1); }},
      {"a ZIP64 size that disagrees with the end record's", zip64, [&](Built &b) { add(b, b.end + 12, 4, 1); }},
      {"a ZIP64 count that disagrees with the end record's", zip64, [&](Built &b) { at(b, b.end + 10, 2, 2); }},
      {"an all-ones count without a locator", plain,
       [&](Built &b) { at(b, b.end + 8, 2, 0xFFFF), at(b, b.end + 10, 2, 0xFFFF); }},
      {"an all-ones offset without a locator", plain, [&](Built &b) { at(b, b.end + 16, 4, 0xFFFFFFFF); }},
      {"an end record on disk 1", plain, [&](Built &b) { at(b, b.end + 4, 2, 1); }},
      {"a directory on disk 1", plain, [&](Built &b) { at(b, b.end + 6, 2, 1); }},
      {"a ZIP64 record on disk 1", zip64, [&](Built &b) { at(b, b.zip64 + 16, 4, 1); }},
      {"a locator giving 2 disks", zip64, [&](Built &b) { at(b, b.locator + 16, 4, 2); }},
      {"a locator giving the record's disk as 1", zip64, [&](Built &b) { at(b, b.locator + 4, 4, 1); }},
      {"an entry starting on disk 1", plain, [&](Built &b) { at(b, b.headers[1] + 34, 2, 1); }},
      {"a local header at the directory", plain, [&](Built &b) { at(b, b.headers[1] + 42, 4, b.directory); }},
      {"a local header after the directory", zip64, [&](Built &b) { at(b, b.headers[2] + 42, 4, b.directory + 5); }},
      {"a header without its signature", plain, [&](Built &b) { b.bytes[b.headers[1] + 3] = 'Q'; }},
  };
  for (const Case &c : cases) {
    // Each case edits its own copy, so no damage carries over to the next one and the bases stay
    // as they were accepted.
    Built b = c.base;
    c.edit(b);
    for (std::uint64_t perSlice : {1, 2}) EXPECT_FALSE(plan(b.bytes, perSlice)) << c.what;
  }
}

} // namespace
