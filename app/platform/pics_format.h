// The PICS picture-set layout: many pictures back to back behind a 33-byte header, with an index
// of 300-byte records and, in the "abc" layout, an 81 x 61 BMP thumbnail after each record.
// Shared by the writer (archive/) and the reader (viewer/).
#pragma once

#include <cstdint>

namespace platform::pics {

inline constexpr char HeaderWithThumbnails[] = "PICS_1.1.03.abc:TAMRELLPICSTAGXX:";
inline constexpr char HeaderWithoutThumbnails[] = "PICS_1.1.03.xyz:TAMRELLPICSTAGXX:";
inline constexpr int HeaderSize = 33;
inline constexpr int TagOffset = 12; // "abc" or "xyz"
inline constexpr int TagSize = 3;

// A record: "Happy" + name + "^" + decimal size, then "@" up to 300 bytes (at least two).
inline constexpr char RecordMark[] = "Happy";
inline constexpr int RecordSize = 300;
inline constexpr int RecordTextLimit = 298;
inline constexpr char SizeSeparator = '^';
inline constexpr char RecordFill = '@';

// "abc": each record names "!R29!" + picture name + ".bmp" and is followed by its thumbnail.
inline constexpr char ThumbnailPrefix[] = "!R29!";
inline constexpr char ThumbnailSuffix[] = ".bmp";
inline constexpr int ThumbnailWidth = 81;
inline constexpr int ThumbnailHeight = 61;
inline constexpr int ThumbnailRowBytes = 244; // 81 x 3 + 1 to a multiple of four
inline constexpr int ThumbnailBmpSize = 14 + 40 + ThumbnailHeight * ThumbnailRowBytes; // 14938
inline constexpr int AbcEntrySize = RecordSize + ThumbnailBmpSize;                     // 15238

inline constexpr int MaxPictures = 9999;

} // namespace platform::pics
