// The whole decode sequence on arbitrary text, as kestrun runs it, then DecodeFile naming its
// outputs from the headers.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "brevex32.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static fuzz::Sandbox sandbox;
  const std::string path = sandbox.input();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  int n = GetNumFilesToDecode(path.c_str());
  std::string names;
  for (int i = 0; i < n; ++i) {
    char buffer[BREVEX_NAME_BUFFER];
    if (!GetEncodedFile(buffer, i)) continue;
    GetUniqueFileName(buffer);
    if (!names.empty()) names += ';';
    names += buffer;
  }
  DecodeFile(path.c_str(), names.c_str(), 1);
  sandbox.CheckAndClear();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  DecodeFile(path.c_str(), "", 3);
  sandbox.CheckAndClear();
  return 0;
}
