// A folder per fuzz run that the decoder may write into, and the check that nothing was written
// anywhere else.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

namespace fuzz {

class Sandbox {
public:
  Sandbox() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::exists("/dev/shm", ec) ? "/dev/shm" : "/tmp";
    std::string pattern = (base / "brevex-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    in_ = root_ / "in";
    std::filesystem::create_directory(in_);
    // Outputs of names without a folder would land in the current folder: make it the root.
    std::filesystem::current_path(root_);
  }
  ~Sandbox() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string input() const { return (in_ / "mail.txt").string(); }

  // The files in the input's folder, by name, with their contents.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto &e : std::filesystem::directory_iterator(in_)) {
      std::ifstream f(e.path(), std::ios::binary);
      std::ostringstream text;
      text << f.rdbuf();
      files[e.path().filename().string()] = text.str();
    }
    return files;
  }

  // Aborts when anything but plain files in the input's folder appeared; then empties that folder.
  void CheckAndClear() {
    for (const auto &e : std::filesystem::directory_iterator(root_))
      if (e.path() != in_) Fail("written outside the input's folder", e.path());
    for (const auto &e : std::filesystem::directory_iterator(in_))
      if (!e.is_regular_file() || e.is_symlink()) Fail("not a plain file", e.path());
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(in_)) std::filesystem::remove(e.path(), ec);
  }

private:
  [[noreturn]] static void Fail(const char *what, const std::filesystem::path &path) {
    std::fprintf(stderr, "fuzz: %s: %s\n", what, path.c_str());
    std::abort();
  }
  std::filesystem::path root_, in_;
};

} // namespace fuzz
