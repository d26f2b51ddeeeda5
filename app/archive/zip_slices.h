// An archive read through libzip one slice of its central directory at a time, so that an archive
// of many entries never has its whole directory in memory. libzip is shown the archive's file, then
// a copy of one slice of its directory and an end record made for that slice. Archives of few
// entries, and those whose directory the walk cannot vouch for, are shown to libzip as they are.
// (A damaged entry whose data runs on past the end of the file reads, read in slices, what is shown
// after it, where read whole it fails at the file's end.)
#pragma once

#include "archive/zip_directory.h"
#include "archive/zip_handles.h"
#include "platform/unique_fd.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>
#include <zip.h>

namespace archive::ziplib {

class SlicedArchive {
public:
  SlicedArchive() = default;
  SlicedArchive(SlicedArchive &&) = default;
  SlicedArchive &operator=(SlicedArchive &&other) noexcept;

  // Opens the archive file on fd (taken over; a regular file). False when libzip cannot read it.
  bool open(platform::UniqueFd fd);
  // Another reading of the same open file, for another thread.
  bool openLike(const SlicedArchive &other);
  bool isOpen() const { return fd_.valid(); }

  std::int64_t count() const { return count_; }
  // The opening that holds entry i, and i's index in it; nullptr when there is no entry i or its
  // slice cannot be read. What it returns, and each file opened in it, lasts until the next call
  // of at or locate.
  zip_t *at(std::int64_t i, zip_uint64_t &local);
  // The first entry of the name, else the first whose name differs from it in case only; -1 when
  // there is none.
  std::int64_t locate(const QByteArray &name);
  // True when the archive is read a slice at a time.
  bool sliced() const { return plan_.has_value(); }

  // Entries a slice holds; an archive of no more entries is read whole. For tests.
  static void setEntriesPerSlice(std::uint64_t n);
  static std::uint64_t entriesPerSlice();

private:
  bool openSlice(std::size_t k);

  platform::UniqueFd fd_;
  std::optional<DirectoryPlan> plan_;
  std::vector<bool> unreadable_; // slices libzip would not read
  std::uint64_t fileSize_ = 0;
  std::int64_t count_ = 0;
  std::size_t slice_ = 0;
  ZipArchivePtr zip_; // the whole archive, or slice slice_; goes before fd_
};

} // namespace archive::ziplib
