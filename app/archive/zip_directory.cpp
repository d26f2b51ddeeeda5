#include "archive/zip_directory.h"

#include "platform/unique_fd.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace archive::ziplib {

namespace {

constexpr std::uint64_t WalkBlock = std::uint64_t(1) << 20;
// Slice starts reserved at most before the walk finds the headers.
constexpr std::uint64_t MostReserved = 1 << 16;

std::uint16_t le16(const unsigned char *p) { return qFromLittleEndian<quint16>(p); }
std::uint32_t le32(const unsigned char *p) { return qFromLittleEndian<quint32>(p); }
std::uint64_t le64(const unsigned char *p) { return qFromLittleEndian<quint64>(p); }

// Exactly n bytes at the file's offset at, or false.
bool readAt(int fd, unsigned char *into, std::uint64_t n, std::uint64_t at) {
  while (n > 0) {
    if (at > std::uint64_t(std::numeric_limits<off_t>::max())) return false;
    const ssize_t got = platform::readSome(fd, into, std::size_t(n), off_t(at));
    if (got <= 0) return false;
    into += got;
    n -= std::uint64_t(got);
    at += std::uint64_t(got);
  }
  return true;
}

// An end record field: with a ZIP64 record, its all-ones value defers to the record's value and
// any other must agree with it; without one, the all-ones value is refused.
bool fieldAgrees(std::uint64_t field, std::uint64_t allOnes, std::optional<std::uint64_t> zip64Value) {
  if (!zip64Value) return field != allOnes;
  return field == allOnes || field == *zip64Value;
}

struct Bounds {
  std::uint64_t offset, size, entries;
};

// Where the directory lies and how many headers it holds, from the end records; nullopt when
// they are not plainly well formed.
std::optional<Bounds> readEndRecords(int fd, std::uint64_t fileSize) {
  if (fileSize < EndSize) return std::nullopt;
  const std::uint64_t tailSize = std::min(fileSize, EndSearch);
  const std::uint64_t tailAt = fileSize - tailSize;
  std::vector<unsigned char> tail(tailSize);
  if (!readAt(fd, tail.data(), tailSize, tailAt)) return std::nullopt;

  std::optional<std::uint64_t> found;
  for (std::uint64_t i = 0; i + 4 <= tailSize; ++i) {
    if (tail[i] != 0x50 || le32(&tail[i]) != EndSignature) continue;
    if (found) return std::nullopt;
    found = i;
  }
  if (!found || *found + EndSize > tailSize) return std::nullopt;
  const unsigned char *end = &tail[*found];
  const std::uint64_t endAt = tailAt + *found;
  if (endAt + EndSize + le16(end + 20) != fileSize) return std::nullopt;

  // The locator, when there is one, lies inside the tail: the tail reaches LocatorSize before the
  // farthest end record, or holds the whole file.
  std::optional<std::uint64_t> z64Disk, z64DirDisk, z64OnDisk, z64Entries, z64Size, z64Offset;
  std::uint64_t directoryEnd = endAt;
  if (*found >= LocatorSize && le32(end - LocatorSize) == LocatorSignature) {
    const unsigned char *locator = end - LocatorSize;
    const std::uint64_t locatorAt = endAt - LocatorSize;
    if (le32(locator + 4) != 0 || le32(locator + 16) != 1) return std::nullopt;
    const std::uint64_t recordAt = le64(locator + 8);
    if (recordAt >= locatorAt || locatorAt - recordAt < Zip64EndSize) return std::nullopt;
    unsigned char record[Zip64EndSize];
    if (!readAt(fd, record, Zip64EndSize, recordAt)) return std::nullopt;
    if (le32(record) != Zip64EndSignature) return std::nullopt;
    const std::uint64_t recordSize = le64(record + 4);
    if (recordSize != locatorAt - recordAt - 12) return std::nullopt;
    z64Disk = le32(record + 16);
    z64DirDisk = le32(record + 20);
    z64OnDisk = le64(record + 24);
    z64Entries = le64(record + 32);
    z64Size = le64(record + 40);
    z64Offset = le64(record + 48);
    if (*z64Disk != 0 || *z64DirDisk != 0 || *z64OnDisk != *z64Entries) return std::nullopt;
    directoryEnd = recordAt;
  }

  const std::uint64_t disk = le16(end + 4), dirDisk = le16(end + 6), onDisk = le16(end + 8), entries = le16(end + 10);
  const std::uint64_t size = le32(end + 12), offset = le32(end + 16);
  if (!fieldAgrees(disk, 0xFFFF, z64Disk) || !fieldAgrees(dirDisk, 0xFFFF, z64DirDisk) ||
      !fieldAgrees(onDisk, 0xFFFF, z64OnDisk) || !fieldAgrees(entries, 0xFFFF, z64Entries) ||
      !fieldAgrees(size, 0xFFFFFFFF, z64Size) || !fieldAgrees(offset, 0xFFFFFFFF, z64Offset))
    return std::nullopt;
  Bounds b{z64Offset.value_or(offset), z64Size.value_or(size), z64Entries.value_or(entries)};
  if (!z64Entries && (disk != 0 || dirDisk != 0 || onDisk != entries)) return std::nullopt;
  if (b.offset > directoryEnd || directoryEnd - b.offset != b.size) return std::nullopt;
  return b;
}

} // namespace

std::uint64_t DirectoryPlan::sliceEntries(std::size_t k) const {
  return k + 1 < sliceStarts.size() ? perSlice : entries - std::uint64_t(k) * perSlice;
}

std::optional<DirectoryPlan> planDirectory(int fd, std::uint64_t fileSize, std::uint64_t perSlice) {
  if (perSlice == 0 || fileSize > std::uint64_t(std::numeric_limits<off_t>::max())) return std::nullopt;
  const std::optional<Bounds> bounds = readEndRecords(fd, fileSize);
  // Every header takes at least its fixed part, which also bounds what the count may reserve.
  if (!bounds || bounds->entries > bounds->size / HeaderSize) return std::nullopt;

  DirectoryPlan plan;
  plan.offset = bounds->offset;
  plan.size = bounds->size;
  plan.entries = bounds->entries;
  plan.perSlice = perSlice;
  plan.sliceStarts.reserve(std::size_t(std::min(plan.entries / perSlice + 1, MostReserved)));

  // Only each header's fixed part is looked at; the block is refilled from the header whose fixed
  // part it does not hold whole.
  std::vector<unsigned char> block(std::size_t(std::min(plan.size, WalkBlock)));
  std::uint64_t blockAt = 0, blockLength = 0; // within the directory
  std::uint64_t pos = 0, count = 0;
  while (pos < plan.size) {
    if (count == plan.entries || plan.size - pos < HeaderSize) return std::nullopt;
    if (pos + HeaderSize > blockAt + blockLength) {
      blockAt = pos;
      blockLength = std::min(plan.size - pos, std::uint64_t(block.size()));
      if (!readAt(fd, block.data(), blockLength, plan.offset + pos)) return std::nullopt;
    }
    const unsigned char *h = &block[std::size_t(pos - blockAt)];
    if (le32(h) != HeaderSignature) return std::nullopt;
    const std::uint16_t diskStart = le16(h + 34);
    if (diskStart != 0 && diskStart != 0xFFFF) return std::nullopt;
    const std::uint32_t localAt = le32(h + 42);
    if (localAt != 0xFFFFFFFF && localAt >= plan.offset) return std::nullopt;
    const std::uint64_t length = HeaderSize + le16(h + 28) + le16(h + 30) + le16(h + 32);
    if (length > plan.size - pos) return std::nullopt;
    if (count % perSlice == 0) plan.sliceStarts.push_back(pos);
    pos += length;
    ++count;
  }
  if (count != plan.entries) return std::nullopt;
  return plan;
}

} // namespace archive::ziplib
