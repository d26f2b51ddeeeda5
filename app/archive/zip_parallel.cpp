#include "archive/zip_parallel.h"

#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <numeric>
#include <thread>
#include <unistd.h>

namespace archive {
namespace {

// A path for a new scratch archive in folder, not taken yet (libzip makes the file at its close).
QByteArray scratchPath(const QByteArray &folder) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray path =
        folder + "/.kestrun-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".zip.part";
    if (::faccessat(AT_FDCWD, path.constData(), F_OK, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
      return path;
  }
  return {};
}

} // namespace

PredeflatedFiles::~PredeflatedFiles() {
  for (zip_t *z : scratch_)
    if (z)
      zip_discard(z);
  for (const QByteArray &p : scratchPaths_)
    if (!p.isEmpty())
      ::unlink(p.constData());
}

void PredeflatedFiles::deflate(const QByteArray &folder, const std::vector<QByteArray> &files,
                               const std::vector<off_t> &sizes, int level) {
  places_.assign(files.size(), Place{});
  const off_t total = std::accumulate(sizes.begin(), sizes.end(), off_t(0));
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t workers = std::min<std::size_t>(cores, files.size());
  if (workers < 2 || total < MinimumTotal)
    return;

  // The largest files first, each to the worker with the least so far.
  std::vector<std::size_t> order(files.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  std::vector<std::vector<std::size_t>> shares(workers);
  std::vector<off_t> load(workers, 0);
  for (std::size_t i : order) {
    if (sizes[i] == 0)
      continue; // stored, nothing to deflate
    const std::size_t w = std::size_t(std::min_element(load.begin(), load.end()) - load.begin());
    shares[w].push_back(i);
    load[w] += sizes[i] + 4096; // an entry costs something of its own
  }

  scratch_.assign(workers, nullptr);
  scratchPaths_.assign(workers, QByteArray());
  std::vector<std::vector<std::pair<std::size_t, Place>>> found(workers);
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < workers; ++w) {
    if (shares[w].empty())
      continue;
    scratchPaths_[w] = scratchPath(folder);
    if (scratchPaths_[w].isEmpty())
      continue;
    threads.emplace_back([&, w] {
      int err = 0;
      zip_t *z = zip_open(scratchPaths_[w].constData(), ZIP_CREATE | ZIP_EXCL, &err);
      if (!z)
        return;
      std::vector<std::pair<std::size_t, Place>> mine;
      bool ok = true;
      for (std::size_t i : shares[w]) {
        zip_source_t *src = zip_source_file(z, files[i].constData(), 0, -1);
        const zip_int64_t index = src ? zip_file_add(z, QByteArray::number(qulonglong(i)).constData(), src, 0) : -1;
        if (index < 0) {
          if (src)
            zip_source_free(src);
          continue; // left to the archive's own deflating
        }
        if (zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level)) != 0)
          ok = false;
        mine.push_back({i, Place{int(w), zip_uint64_t(index)}});
      }
      if (!ok || zip_close(z) != 0) {
        zip_discard(z);
        return;
      }
      z = zip_open(scratchPaths_[w].constData(), ZIP_RDONLY, &err);
      if (!z)
        return;
      scratch_[w] = z;
      found[w] = std::move(mine);
    });
  }
  for (std::thread &t : threads)
    t.join();
  for (const auto &mine : found)
    for (const auto &[i, place] : mine)
      places_[i] = place;
}

zip_source_t *PredeflatedFiles::source(zip_t *z, std::size_t i) const {
  if (i >= places_.size() || places_[i].worker < 0)
    return nullptr;
  // The whole entry (start 0, length -1): its compressed data is copied, not deflated again.
  return zip_source_zip(z, scratch_[std::size_t(places_[i].worker)], places_[i].index, 0, 0, -1);
}

void shareInOrder(std::size_t n, std::size_t workers, const std::function<bool(std::size_t)> &start,
                  const std::function<std::int16_t(std::size_t, std::size_t)> &work,
                  const std::function<void(std::size_t, std::int16_t)> &report) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex m;
  std::condition_variable doneOne;
  std::vector<char> done(n, 0);
  std::vector<std::int16_t> results(n, 0);
  auto finish = [&](std::size_t k, std::int16_t r) {
    {
      const std::lock_guard<std::mutex> lock(m);
      results[k] = r;
      done[k] = 1;
    }
    doneOne.notify_one();
  };
  struct Threads {
    std::atomic<bool> &stop;
    std::vector<std::thread> list;
    ~Threads() {
      stop = true;
      for (std::thread &t : list) t.join();
    }
  } threads{stop, {}};
  for (std::size_t w = 1; w < std::min(workers, n); ++w)
    threads.list.emplace_back([&, w] {
      if (!start(w)) return;
      for (std::size_t k; !stop && (k = next++) < n;) finish(k, work(w, k));
    });

  std::size_t reported = 0;
  auto reportDone = [&] {
    for (;;) {
      std::int16_t r;
      {
        const std::lock_guard<std::mutex> lock(m);
        if (reported == n || !done[reported]) return;
        r = results[reported];
      }
      report(reported++, r);
    }
  };
  for (std::size_t k; (k = next++) < n;) {
    finish(k, work(0, k));
    reportDone();
  }
  while (reported < n) {
    {
      std::unique_lock<std::mutex> lock(m);
      doneOne.wait(lock, [&] { return done[reported] != 0; });
    }
    reportDone();
  }
}

} // namespace archive
