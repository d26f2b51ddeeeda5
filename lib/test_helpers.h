// Helpers for the library's tests: a fresh folder per test, small files written and read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brevex32.h"
#include "decode_sequence.h"

namespace brevex_test {

class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brevex-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp";
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::string &path() const { return path_; }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

inline void WriteFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string &path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Names of the entries in a folder, sorted.
inline std::vector<std::string> Entries(const std::string &folder) {
  std::vector<std::string> names;
  for (auto &e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Equal bytes; on a difference says where, without printing megabytes.
inline ::testing::AssertionResult Same(const std::string &got, const std::string &want) {
  if (got == want) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return ::testing::AssertionFailure() << "got " << got.size() << " bytes, want " << want.size()
                                       << ", first difference at " << i;
}

// Deterministic bytes of every value.
inline std::string SomeBytes(size_t size, unsigned seed = 1) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    s[i] = static_cast<char>(seed >> 16);
  }
  return s;
}

// Base64 in lines of lineLength characters, CR LF line ends.
inline std::string Base64Lines(const std::string &data, size_t lineLength = 76) {
  static const char *abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string flat;
  for (size_t i = 0; i < data.size(); i += 3) {
    unsigned b0 = static_cast<unsigned char>(data[i]);
    unsigned b1 = i + 1 < data.size() ? static_cast<unsigned char>(data[i + 1]) : 0;
    unsigned b2 = i + 2 < data.size() ? static_cast<unsigned char>(data[i + 2]) : 0;
    flat += abc[b0 >> 2];
    flat += abc[(b0 & 3) << 4 | b1 >> 4];
    flat += i + 1 < data.size() ? abc[(b1 & 15) << 2 | b2 >> 6] : '=';
    flat += i + 2 < data.size() ? abc[b2 & 63] : '=';
  }
  std::string out;
  for (size_t i = 0; i < flat.size(); i += lineLength) out += flat.substr(i, lineLength) + "\r\n";
  return out;
}

// The alphabets of the uuencode family, in the order of the values 0-63.
inline std::string UuAlphabet() {
  std::string a = "`";
  for (int c = 33; c < 96; ++c) a += static_cast<char>(c);
  return a;
}
inline std::string XxAlphabet() { return "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"; }

// The data lines of a uuencode-style body (45 bytes a line) and the zero-length line, no "end".
inline std::string UuBody(const std::string &data, const std::string &alphabet = UuAlphabet()) {
  std::string out;
  for (size_t i = 0; i < data.size(); i += 45) {
    size_t n = data.size() - i < 45 ? data.size() - i : 45;
    out += alphabet[n];
    for (size_t j = 0; j < n; j += 3) {
      unsigned b0 = static_cast<unsigned char>(data[i + j]);
      unsigned b1 = j + 1 < n ? static_cast<unsigned char>(data[i + j + 1]) : 0;
      unsigned b2 = j + 2 < n ? static_cast<unsigned char>(data[i + j + 2]) : 0;
      out += alphabet[b0 >> 2];
      out += alphabet[(b0 & 3) << 4 | b1 >> 4];
      out += alphabet[(b1 & 15) << 2 | b2 >> 6];
      out += alphabet[b2 & 63];
    }
    out += "\n";
  }
  return out + alphabet[0] + "\n";
}

// A whole uuencoded file as the classic uuencode writes it.
inline std::string Uuencoded(const std::string &name, const std::string &data,
                             const std::string &alphabet = UuAlphabet()) {
  return "begin 644 " + name + "\n" + UuBody(data, alphabet) + "end\n";
}

// The decode sequence that kestrun runs on path (see decode_sequence.h).
inline int DecodeSequence(const std::string &path, std::vector<std::string> *names = nullptr) {
  return brevex::RunDecodeSequence(path.c_str(), names);
}

} // namespace brevex_test
