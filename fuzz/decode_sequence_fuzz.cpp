// The whole decode sequence on arbitrary text, as kestrun runs it, then DecodeFile naming its
// outputs from the headers.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "brevex32.h"
#include "decode_sequence.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static fuzz::Sandbox sandbox;
  const std::string path = sandbox.input();
  auto writeInput = [&] {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  };
  writeInput();
  brevex::RunDecodeSequence(path.c_str());
  sandbox.CheckAndClear();
  writeInput();
  DecodeFile(path.c_str(), "", 3);
  sandbox.CheckAndClear();
  return 0;
}
