// The decode sequence that kestrun runs on a text file, through the exports: the found names, each
// made unique, joined by ";" for DecodeFile in mode 1. For tests, benchmarks and fuzzing.
#pragma once

#include <string>
#include <vector>

#include "brevex32.h"

namespace brevex {

// Gives DecodeFile's result; names receives the names handed over.
inline int RunDecodeSequence(const char *path, std::vector<std::string> *names = nullptr) {
  int n = GetNumFilesToDecode(path);
  std::string joined;
  std::vector<std::string> kept;
  for (int i = 0; i < n; ++i) {
    char buffer[BREVEX_NAME_BUFFER];
    if (!GetEncodedFile(buffer, i)) continue; // a name too long for the buffer
    GetUniqueFileName(buffer);
    kept.push_back(buffer);
    joined += (i ? ";" : "") + kept.back();
  }
  if (names) *names = kept;
  return DecodeFile(path, joined.c_str(), 1);
}

} // namespace brevex
