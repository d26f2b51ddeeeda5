/*
 * Checks the record start values and the text helpers against the raw bytes of the records. Values
 * are read back by numeric offset instead of by member name, so a field that moved shows up even
 * when the code still compiles. A byte-by-byte sweep then confirms that nothing outside the
 * expected ranges was written.
 */
#include "archive/zip_records.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace archive;

namespace {

template <typename T> const unsigned char *bytes(const T &r) { return reinterpret_cast<const unsigned char *>(&r); }

std::int32_t i32At(const void *p, std::size_t off) {
  std::int32_t v;
  // Copied out with memcpy, as the offset need not be aligned for the type.
  std::memcpy(&v, static_cast<const char *>(p) + off, 4);
  return v;
}
std::int16_t i16At(const void *p, std::size_t off) {
  std::int16_t v;
  std::memcpy(&v, static_cast<const char *>(p) + off, 2);
  return v;
}

// Every byte of the image except those listed is `fill`.
template <typename T>
void expectOnly(const T &r, std::initializer_list<std::pair<std::size_t, std::size_t>> ranges, unsigned char fill) {
  // Each range is a start and a width, so {48, 8} covers bytes 48 to 55, which are two 32-bit
  // flags. An empty list demands the fill everywhere. The assertion ends only this helper, at the
  // first wrong byte; the calling test goes on.
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bool inRange = false;
    for (auto [from, width] : ranges) inRange = inRange || (i >= from && i < from + width);
    if (!inRange) {
      ASSERT_EQ(bytes(r)[i], fill) << "byte " << i;
    }
  }
}

} // namespace

TEST(ZipRecords, UnzipStartValuesSitAtTheirOffsets) {
  UnzipCommand cmd;
  UnzipStrings s;
  ZipAux aux;
  // The 0x55 pattern makes a byte that the start routine fails to reset visible to the sweep
  // below.
  std::memset(&cmd, 0x55, sizeof cmd);
  std::memset(&aux, 0x55, sizeof aux);
  InitUnzipCommand(cmd, s, aux);
  EXPECT_EQ(i32At(&cmd, 0), 142);
  EXPECT_EQ(i32At(&cmd, 20), -1);
  EXPECT_EQ(i32At(&cmd, 48), -1);
  EXPECT_EQ(i32At(&cmd, 52), -1);
  EXPECT_EQ(i16At(&cmd, 108), 14);
  expectOnly(cmd, {{0, 4}, {20, 4}, {48, 8}, {108, 2}}, 0);
  expectOnly(aux, {}, 0);
  EXPECT_EQ(QByteArray(s.StatusTitle, 12), "UnZIP Status");
  expectOnly(s, {{7754, 12}}, ' ');
}

TEST(ZipRecords, ZipStartValuesSitAtTheirOffsets) {
  ZipCommand cmd;
  ZipStrings s;
  ZipAux aux;
  std::memset(&cmd, 0x55, sizeof cmd);
  InitZipCommand(cmd, s, aux);
  EXPECT_EQ(i32At(&cmd, 0), 188);
  EXPECT_EQ(i32At(&cmd, 40), 5);
  EXPECT_EQ(i16At(&cmd, 158), 12);
  expectOnly(cmd, {{0, 4}, {40, 4}, {158, 2}}, 0);
  EXPECT_EQ(QByteArray(s.StatusTitle, 18), "DynaZIP ZIP Status");
  expectOnly(s, {{12881, 18}}, ' ');

  // A nonzero value first, since the start routine already leaves this field at 0.
  cmd.Field156 = 7;
  ClearZipCommandFlag(cmd);
  EXPECT_EQ(i16At(&cmd, 156), 0);
  cmd.EncryptFlag = -1;
  cmd.NoPathsFlag = -1;
  EXPECT_EQ(i32At(&cmd, 140), -1);
  EXPECT_EQ(i32At(&cmd, 76), -1);
}

TEST(ZipRecords, EntryPresetsSitAtTheirOffsets) {
  ZipEntryInfo info;
  presetZipEntryInfo(info);
  EXPECT_EQ(i16At(&info, 0), 100);
  EXPECT_EQ(i32At(&info, 4), 256);
  EXPECT_EQ(i32At(&info, 8), 512);
  EXPECT_EQ(i16At(&info, 12), 15);
  EXPECT_EQ(i16At(&info, 14), 32);
  EXPECT_EQ(i16At(&info, 16), 64);
  EXPECT_EQ(i32At(&info, 20), 1024);
  // The text has 14 characters, so four blanks fill the field's 18.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&info) + 24, 18), "01/01/99 09:09    ");
  EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&info) + 42, 18), "This is a filename");
  EXPECT_EQ(i32At(&info, 304), 0);
  EXPECT_EQ(i32At(&info, 308), 10);
  EXPECT_EQ(i32At(&info, 312), 11);
}

TEST(ZipRecords, TextFieldsAreBlankFilledAndCheckedWhenAsked) {
  char f[8];
  setText(f, QByteArray("abc"));
  EXPECT_EQ(QByteArray(f, 8), "abc     ");
  setText(f, QByteArray("abcdefghij")); // the records' rule: cut at the width
  EXPECT_EQ(QByteArray(f, 8), "abcdefgh");
  EXPECT_EQ(readFilledText(f), "abcdefgh");

  struct Case {
    const char *text;
    bool fits;
  } cases[] = {{"12345678", true}, {"123456789", false}, {"ends ", false}, {"", true}, {"a b", true}};
  for (const Case &c : cases) {
    // The known content shows that a refused text leaves the field untouched, while an accepted
    // one replaces all of it, the empty text included.
    setText(f, QByteArray("zzzzzzzz"));
    EXPECT_EQ(fitText(f, QByteArray(c.text)), c.fits) << c.text;
    EXPECT_EQ(readFilledText(f), c.fits ? QByteArray(c.text) : QByteArray("zzzzzzzz")) << c.text;
  }
  // The length is given because a plain C string would end at the NUL and pass as "a".
  EXPECT_FALSE(fitText(f, QByteArray("a\0b", 3)));

  const char written[6] = {'n', 'a', 'm', 0, 'x', 'y'};
  EXPECT_EQ(readText(written), "nam");
}
