// The whole decode sequence on arbitrary text, as kestrun runs it, on the fastest group decoding,
// name scan and line reading; again after decoding another mail (nothing of it may reach the
// files); on the narrower vector paths and on the plain ones (the same files must come out), then
// DecodeFile naming its outputs from the headers. Inputs that begin with the header mail mark are
// made into mails of encoded names first (header_mail.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>

#include "brevex32.h"
#include "decode.h"
#include "decode_sequence.h"
#include "found_names.h"
#include "group_decode.h"
#include "header_mail.h"
#include "sandbox.h"

namespace {

void Write(const std::string &path, const char *data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
}

// A mail full of one word in uuencode, Base64 and xxencode, made once by the library's encoder.
const std::string &OtherMail(fuzz::Sandbox &sandbox) {
  static const std::string mail = [&sandbox] {
    std::string words;
    while (words.size() < 6000) words += "word";
    const std::string source = sandbox.input() + ".bin", target = sandbox.input();
    Write(source, words.data(), words.size());
    for (int type : {1, 2, 4}) EncodeFile(source.c_str(), target.c_str(), type, 1);
    std::string text = sandbox.Files()["mail.txt"];
    sandbox.CheckAndClear();
    return text;
  }();
  return mail;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static fuzz::Sandbox sandbox;
  const std::string path = sandbox.input();
  const std::string text = size > 0 && data[0] == fuzz::kHeaderMailMark
                               ? fuzz::HeaderMail(data, size)
                               : std::string(reinterpret_cast<const char *>(data), size);
  auto writeInput = [&] { Write(path, text.data(), text.size()); };
  writeInput();
  brevex::RunDecodeSequence(path.c_str());
  const auto fastest = sandbox.Files();
  sandbox.CheckAndClear();
  // The input once more, which must give the same files.
  auto decodeAgain = [&](const char *way) {
    writeInput();
    brevex::RunDecodeSequence(path.c_str());
    if (sandbox.Files() != fastest) {
      std::fprintf(stderr, "fuzz: %s wrote other files\n", way);
      std::abort();
    }
    sandbox.CheckAndClear();
  };
  // Another mail leaves its bytes in the buffers a decode uses; the input then decodes as before.
  const std::string &other = OtherMail(sandbox);
  Write(path, other.data(), other.size());
  brevex::RunDecodeSequence(path.c_str());
  sandbox.CheckAndClear();
  decodeAgain("the input decoded after another mail");
  // The narrower vector paths: SSE2 scan blocks, AVX2 groups (where the CPU has them).
  brevex::UseNameScanBlocks(brevex::ScanBlocks::Sse2);
  brevex::UseGroupPath(brevex::GroupPath::Avx2);
  decodeAgain("the SSE2 scan blocks and AVX2 groups");
  // The plain ways: every line read and copied, groups one at a time.
  brevex::UseGroupPath(brevex::GroupPath::Plain);
  brevex::UseNameScanSkip(false);
  brevex::UseDecodeInPlace(false);
  decodeAgain("the plain scan, line copies and group decoding");
  brevex::UseGroupPath(brevex::GroupPath::Best);
  brevex::UseNameScanBlocks(brevex::ScanBlocks::Best);
  brevex::UseNameScanSkip(true);
  brevex::UseDecodeInPlace(true);
  writeInput();
  DecodeFile(path.c_str(), "", 3);
  sandbox.CheckAndClear();
  return 0;
}
