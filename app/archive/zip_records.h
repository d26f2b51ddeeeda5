// The records that cross to the ZIP library routines, byte for byte: little-endian, signed
// numbers, flags -1/0, text fields blank-filled to their width without a NUL.
#pragma once

#include <QByteArray>
#include <QString>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace archive {

static_assert(std::endian::native == std::endian::little, "the records are little-endian images");

#pragma pack(push, 1)

struct UnzipCommand {
  std::int32_t RecordSize;   // 142, although 144 bytes are passed
  std::int32_t FunctionCode; // 1 open and count, 2 next entry, 7 entry by index, 8 extract
  std::int32_t reserved8[3];
  std::int32_t EntryIndex; // -1, or the index for request 7
  std::int32_t reserved24[6];
  std::int32_t Flag48; // -1; 0 during extraction
  std::int32_t Flag52; // -1
  std::int32_t reserved56;
  std::int32_t reserved60[4];
  std::int32_t EntryCount; // answer to request 1
  std::int32_t reserved80[3];
  std::int32_t DecryptFlag; // -1 with a password
  std::int32_t reserved96[3];
  std::int16_t OptionBits; // 14
  std::int16_t padding110;
  std::int32_t reserved112[8];
};

struct ZipCommand {
  std::int32_t RecordSize;   // 188
  std::int32_t FunctionCode; // 4 add files, 2 delete entries
  std::int32_t reserved8[8];
  std::int32_t Field40; // 5
  std::int32_t reserved44;
  std::int32_t UseTempDir; // 0
  std::int32_t reserved52[6];
  std::int32_t NoPathsFlag; // -1 for add: files stored without their folders
  std::int32_t reserved80[15];
  std::int32_t EncryptFlag; // -1 with a password
  std::int32_t reserved144[3];
  std::int16_t Field156;   // cleared before a delete
  std::int16_t OptionBits; // 12
  std::int32_t reserved160[7];
};

struct ZipEntryInfo {
  std::int16_t Field0;
  std::int16_t padding2;
  std::int32_t UncompressedSize;
  std::int32_t CompressedSize;
  std::int16_t CompressionMethod;
  std::int16_t Field14;
  std::int16_t Field16;
  std::int16_t padding18;
  std::int32_t Field20;
  char DateText[18];
  char EntryName[260]; // NUL-terminated by the library
  std::int16_t padding302;
  std::int32_t EntryFlags; // bit 0x8000: encrypted
  std::int32_t Field308;
  std::int32_t Field312;
};

struct UnzipStrings {
  char ArchivePath[260];
  char FileSpec[5120];
  char DestinationDir[260];
  char Text5640[2048];
  char Password[66];
  char StatusTitle[260];
};

struct ZipStrings {
  char ArchivePath[260];
  char FileSpec[5120];
  char ZipTempDir[260];
  char Text5640[2048];
  char Text7688[7];
  char Text7695[2048];
  char Text9743[2048];
  char Text11791[1024];
  char Password[66];
  char StatusTitle[260];
};

struct ZipAux {
  std::int32_t Word0;
  std::int32_t Word1;
  std::int32_t Word2;
  std::int32_t Word3;
};

#pragma pack(pop)

static_assert(sizeof(UnzipCommand) == 144);
static_assert(sizeof(ZipCommand) == 188);
static_assert(sizeof(ZipEntryInfo) == 316);
static_assert(sizeof(UnzipStrings) == 8014);
static_assert(sizeof(ZipStrings) == 13141);
static_assert(sizeof(ZipAux) == 16);

static_assert(offsetof(UnzipCommand, EntryIndex) == 20);
static_assert(offsetof(UnzipCommand, Flag48) == 48);
static_assert(offsetof(UnzipCommand, EntryCount) == 76);
static_assert(offsetof(UnzipCommand, DecryptFlag) == 92);
static_assert(offsetof(UnzipCommand, OptionBits) == 108);
static_assert(offsetof(ZipCommand, Field40) == 40);
static_assert(offsetof(ZipCommand, UseTempDir) == 48);
static_assert(offsetof(ZipCommand, NoPathsFlag) == 76);
static_assert(offsetof(ZipCommand, EncryptFlag) == 140);
static_assert(offsetof(ZipCommand, Field156) == 156);
static_assert(offsetof(ZipCommand, OptionBits) == 158);
static_assert(offsetof(ZipEntryInfo, UncompressedSize) == 4);
static_assert(offsetof(ZipEntryInfo, CompressedSize) == 8);
static_assert(offsetof(ZipEntryInfo, CompressionMethod) == 12);
static_assert(offsetof(ZipEntryInfo, Field20) == 20);
static_assert(offsetof(ZipEntryInfo, DateText) == 24);
static_assert(offsetof(ZipEntryInfo, EntryName) == 42);
static_assert(offsetof(ZipEntryInfo, EntryFlags) == 304);
static_assert(offsetof(ZipEntryInfo, Field312) == 312);
static_assert(offsetof(UnzipStrings, FileSpec) == 260);
static_assert(offsetof(UnzipStrings, DestinationDir) == 5380);
static_assert(offsetof(UnzipStrings, Password) == 7688);
static_assert(offsetof(UnzipStrings, StatusTitle) == 7754);
static_assert(offsetof(ZipStrings, ZipTempDir) == 5380);
static_assert(offsetof(ZipStrings, Text7688) == 7688);
static_assert(offsetof(ZipStrings, Text7695) == 7695);
static_assert(offsetof(ZipStrings, Text9743) == 9743);
static_assert(offsetof(ZipStrings, Text11791) == 11791);
static_assert(offsetof(ZipStrings, Password) == 12815);
static_assert(offsetof(ZipStrings, StatusTitle) == 12881);

constexpr std::int32_t EntryEncryptedBit = 0x8000;

// Text fields. setText blank-fills; a longer text is cut at the width (the records' rule).
// fitText is the checked form: false, leaving the field untouched, when the text would be cut or
// could not be read back as the same text (a NUL inside, trailing blanks).
void setText(char *field, std::size_t width, const QByteArray &text);
bool fitText(char *field, std::size_t width, const QByteArray &text);
template <std::size_t N> void setText(char (&field)[N], const QByteArray &text) { setText(field, N, text); }
template <std::size_t N> bool fitText(char (&field)[N], const QByteArray &text) { return fitText(field, N, text); }
template <std::size_t N> void setText(char (&field)[N], const QString &text) { setText(field, N, text.toUtf8()); }
template <std::size_t N> bool fitText(char (&field)[N], const QString &text) {
  return fitText(field, N, text.toUtf8());
}

// A text the library wrote: up to its first NUL.
QByteArray readText(const char *field, std::size_t width);
template <std::size_t N> QByteArray readText(const char (&field)[N]) { return readText(field, N); }
// A text the program wrote: blank-filled, so trailing blanks (and anything after a NUL) go.
QByteArray readFilledText(const char *field, std::size_t width);
template <std::size_t N> QByteArray readFilledText(const char (&field)[N]) { return readFilledText(field, N); }

// Start values for every read operation: the command, its texts and the auxiliary record.
void InitUnzipCommand(UnzipCommand &cmd, UnzipStrings &strings, ZipAux &aux);
// Start values for every write operation.
void InitZipCommand(ZipCommand &cmd, ZipStrings &strings, ZipAux &aux);
// Clears the 16-bit field at offset 156 before a delete.
void ClearZipCommandFlag(ZipCommand &cmd);
// Presets that the listings write just before their request 1.
void presetZipEntryInfo(ZipEntryInfo &info);

// The status hooks every operation calls; they show nothing.
void ResetZipStatus();
void ShowZipStatus(int panel, int percent, const QString &text);

} // namespace archive
