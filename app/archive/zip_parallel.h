// Deflating the files of an add on every core before the archive is written: each worker deflates
// its share into a scratch archive of its own beside the archive, and the archive then takes the
// compressed data of those entries as it stands (libzip stays the one writer of the archive).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <sys/types.h>
#include <vector>
#include <zip.h>

namespace archive {

class PredeflatedFiles {
public:
  PredeflatedFiles() = default;
  PredeflatedFiles(const PredeflatedFiles &) = delete;
  PredeflatedFiles &operator=(const PredeflatedFiles &) = delete;
  ~PredeflatedFiles();

  // Deflates files (paths with their sizes) at level in scratch archives in folder, when there is
  // enough to share; a file whose worker failed is simply not there.
  void deflate(const QByteArray &folder, const std::vector<QByteArray> &files, const std::vector<off_t> &sizes,
               int level);
  // A source in z for the deflated file i, or nullptr when it was not deflated here. The
  // scratch archives stay open until this goes, so z must be closed first.
  zip_source_t *source(zip_t *z, std::size_t i) const;

  // Work is shared only from this much data on, and only when the machine has more than one core.
  static constexpr off_t MinimumTotal = 4 * 1024 * 1024;

private:
  struct Place {
    int worker = -1;
    zip_uint64_t index = 0;
  };
  std::vector<Place> places_;
  std::vector<zip_t *> scratch_;
  std::vector<QByteArray> scratchPaths_;
};

// Runs work(worker, k) for every k in [0, n) on up to `workers` threads, the calling thread being
// worker 0, and calls report(k, result) on the calling thread for each k in order, as soon as k and
// all before it are done. Each other worker first runs start(worker) on its own thread and takes
// no work when that is false. An exception from report stops the sharing and is passed on once
// every thread has ended.
void shareInOrder(std::size_t n, std::size_t workers, const std::function<bool(std::size_t worker)> &start,
                  const std::function<std::int16_t(std::size_t worker, std::size_t k)> &work,
                  const std::function<void(std::size_t k, std::int16_t result)> &report);

} // namespace archive
