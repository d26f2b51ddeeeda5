// The whole decode sequence on arbitrary text, as kestrun runs it, on the fastest group decoding
// and name scan and on the plain ones (the same files must come out), then DecodeFile naming its
// outputs from the headers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "brevex32.h"
#include "decode_sequence.h"
#include "found_names.h"
#include "group_decode.h"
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
  const auto fastest = sandbox.Files();
  sandbox.CheckAndClear();
  brevex::UseGroupPath(brevex::GroupPath::Plain);
  brevex::UseNameScanSkip(false);
  writeInput();
  brevex::RunDecodeSequence(path.c_str());
  brevex::UseGroupPath(brevex::GroupPath::Best);
  brevex::UseNameScanSkip(true);
  if (sandbox.Files() != fastest) {
    std::fprintf(stderr, "fuzz: the plain group decoding and name scan wrote other files\n");
    std::abort();
  }
  sandbox.CheckAndClear();
  writeInput();
  DecodeFile(path.c_str(), "", 3);
  sandbox.CheckAndClear();
  return 0;
}
