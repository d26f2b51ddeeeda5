// BinHex 4.0: the reader that decodes sections of a text and the writer behind EncodeFile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "stream.h"

namespace brevex {

// CRC-16/XMODEM, the check of BinHex 4.0, continued from crc over size bytes.
uint16_t BinHexCrc(uint16_t crc, const void *data, size_t size);

// How the reader and the writer go through data: whole runs of plain groups and literal bytes at
// a time, packed by vector instructions where the CPU has them (Best, the default), the same
// without them (Block), or a byte at a time (Plain); the last two are kept to check Best against.
enum class BinHexPath { Best, Block, Plain };
void UseBinHexPath(BinHexPath path);

// Fields of a BinHex 4.0 header.
struct BinHexHeader {
  std::string name; // as stored, up to 255 bytes
  unsigned char type[4] = {0, 0, 0, 0};
  unsigned char creator[4] = {0, 0, 0, 0};
  uint16_t flags = 0;
  uint32_t dataLength = 0;
  uint32_t resourceLength = 0;
};

class BinHexReader {
public:
  // After a line that begins with "(This file": searches on for a line that begins with ":"
  // (gives 1, the ":" consumed) or "#" (the old hex format: gives 2, the input at the "#").
  // 0 when line is no such banner, -1 when the input ends first.
  int DetectFormat(ByteInput &in, const char *line, size_t length);
  // Reads a header right after the opening ":"; true when its CRC matches.
  bool ReadHeader(ByteInput &in);
  // Decodes count bytes of data fork into out (nullptr: read through, write nothing), then reads
  // the fork's CRC. false when the text ends early or out fails; what was decoded is written.
  bool DecodeDataFork(ByteInput &in, ByteSink *out, uint32_t count);

  const BinHexHeader &header() const { return header_; }
  int flavour() const { return flavour_; }
  // A header was read whose section has not been decoded yet.
  bool pending = false;

private:
  void Reset();
  int ReadChar(ByteInput &in);
  int ReadSixBitByte(ByteInput &in);
  int ReadRunLengthByte(ByteInput &in);
  int ReadByte(ByteInput &in); // also fed into the CRC
  bool ReadBytes(ByteInput &in, unsigned char *out, size_t n);
  // Bytes of the 6-bit stream straight into out, for the data fork; stops at a run-length marker,
  // a character that is not a plain group, or when limit bytes are there. Gives the count.
  size_t ReadPlainBytes(ByteInput &in, unsigned char *out, size_t limit);
  // The same by vector instructions, runs expanded too; a group it leaves partly used is held.
  size_t ReadWideBytes(ByteInput &in, unsigned char *out, size_t limit);

  BinHexHeader header_;
  int flavour_ = 0;
  uint16_t crc_ = 0;
  unsigned char group_[3] = {0, 0, 0};
  int groupPos_ = 0, groupLength_ = 0;
  bool ended_ = false; // the 6-bit stream met its end
  int last_ = -1;      // last byte for runs; -1 none
  uint32_t repeats_ = 0;
};

// The reader of the library: set by each header, used for that section's body.
BinHexReader &LibraryBinHexReader();

// The recognizer's step for a line that may be a BinHex banner. Gives 3 and the header's file
// name in name when a BinHex 4.0 header with a matching CRC and a usable file name follows the
// banner; the input then stands at the data fork. Otherwise gives 0, leaves name alone and puts
// the input back just after the banner line, so that the lines after it are read as text again.
int RecognizeBinHex(ByteInput &in, const char *line, size_t length, std::string &name);

// Decodes the data fork of the section that RecognizeBinHex found into out (nullptr: nothing is
// written). false when the text ended early or a write failed.
bool DecodeBinHexBody(ByteInput &in, ByteSink *out);

// Writes the BinHex text for name: the banner line, then the header, the data fork read from
// sourceFd (at most dataLength bytes) and an empty resource fork, in lines of 64 characters.
// A read error ends the data like the end of the file; false when a write failed.
bool EncodeBinHex(const std::string &name, uint32_t dataLength, int sourceFd, BufferedWriter &out);

} // namespace brevex
