// The central directory of an archive, walked within its own bounds: where it lies, how many
// entries it holds, and where every n-th entry's header starts, so that it can be read a slice at a
// time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace archive::ziplib {

// The records that end an archive and make up its directory: signatures and fixed sizes.
inline constexpr std::uint32_t EndSignature = 0x06054b50;
inline constexpr std::uint32_t LocatorSignature = 0x07064b50;
inline constexpr std::uint32_t Zip64EndSignature = 0x06064b50;
inline constexpr std::uint32_t HeaderSignature = 0x02014b50;
inline constexpr std::uint64_t EndSize = 22;
inline constexpr std::uint64_t LocatorSize = 20;
inline constexpr std::uint64_t Zip64EndSize = 56;
inline constexpr std::uint64_t HeaderSize = 46;
// The end record with the longest comment, and the locator before it: as far back as libzip looks
// for an end record signature.
inline constexpr std::uint64_t EndSearch = EndSize + 0xFFFF + LocatorSize;

struct DirectoryPlan {
  std::uint64_t offset = 0;   // of the directory's first header in the file
  std::uint64_t size = 0;     // the directory's bytes
  std::uint64_t entries = 0;  // its headers
  std::uint64_t perSlice = 0; // entries a slice holds (the last may hold fewer)
  // Where in the directory (bytes from its start) the header of entry k * perSlice starts, for
  // each slice k; the first is 0.
  std::vector<std::uint64_t> sliceStarts;

  std::size_t slices() const { return sliceStarts.size(); }
  // The bytes of slice k within the directory: [begin, end).
  std::uint64_t sliceBegin(std::size_t k) const { return sliceStarts[k]; }
  std::uint64_t sliceEnd(std::size_t k) const { return k + 1 < sliceStarts.size() ? sliceStarts[k + 1] : size; }
  std::uint64_t sliceEntries(std::size_t k) const;
};

// The directory of the archive open on fd, whose file is fileSize bytes long, in slices of
// perSlice entries (at least 1; 0 gives an empty result). Empty when the archive is not one whose
// directory a walk can vouch for entry by entry, so that it is opened whole as before:
// - no end record, or more than one end record signature in the file's last 65,577 bytes (where
//   libzip looks for candidates), or an archive comment that does not end the file exactly;
// - a ZIP64 locator right before the end record whose record is missing, lies outside the file or
//   does not end where the locator starts, or whose values disagree with an end record field that
//   is not at its all-ones value (with a locator, the record's values are the ones taken); an end
//   record field at its all-ones value without a locator;
// - a multi-disk archive;
// - a directory that does not end where the (ZIP64) end record starts, or lies outside the file;
// - a header without its signature, or whose name, extra field and comment run past the
//   directory's end; headers that do not fill the directory exactly; a header count other than
//   the end record's;
// - an entry whose local header (where its 32-bit field gives it) starts at or after the
//   directory.
// An archive without entries (an empty directory) has a plan with no slices. The walk reads the
// directory with pread in blocks, leaving fd's offset alone, and keeps only the slice starts.
std::optional<DirectoryPlan> planDirectory(int fd, std::uint64_t fileSize, std::uint64_t perSlice);

} // namespace archive::ziplib
