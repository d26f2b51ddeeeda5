// A scratch folder per fuzz run for the targets that write files from their input: the input file
// at its root and the target folder three folders down, so that a name climbing out of the target
// shows above it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

struct TargetFolder {
  std::filesystem::path root, input, deep, out;

  TargetFolder(const char *tag, const char *inputName, const char *outName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::exists("/dev/shm", ec) ? "/dev/shm" : "/tmp";
    std::string pattern = (base / (std::string(tag) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern;
    input = root / inputName;
    deep = root / "a" / "b";
    out = deep / outName;
    fs::create_directories(out);
    fs::current_path(root);
  }
  ~TargetFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  TargetFolder(const TargetFolder &) = delete;
  TargetFolder &operator=(const TargetFolder &) = delete;

  [[noreturn]] static void fail(const char *what, const std::filesystem::path &p) {
    std::fprintf(stderr, "fuzz: %s: %s\n", what, p.c_str());
    std::abort();
  }
  // Fails when anything but the input and the folders on the way stands above the target.
  void checkNothingOutside() const {
    for (const std::filesystem::path &level : {root, root / "a", deep})
      for (const auto &e : std::filesystem::directory_iterator(level))
        if (e.path() != input && e.path() != root / "a" && e.path() != deep && e.path() != out)
          fail("written outside the target folder", e.path());
  }
  // Empties the target.
  void clear() const {
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(out)) std::filesystem::remove_all(e.path(), ec);
  }
};

} // namespace fuzz
