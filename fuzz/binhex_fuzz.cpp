// The BinHex reader on arbitrary text after a banner line, and the writer's text read back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "binhex.h"
#include "stream.h"

namespace {

// Counts what the reader writes, without keeping it.
class CountingSink : public brevex::ByteSink {
public:
  bool write(const void *, size_t size) override {
    count += size;
    return true;
  }
  size_t count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const char banner[] = "(This file must be converted with BinHex 4.0)";
  brevex::MemoryInput in(data, size);
  std::string name;
  if (brevex::RecognizeBinHex(in, banner, sizeof banner - 1, name) == 3) {
    CountingSink sink;
    brevex::DecodeBinHexBody(in, &sink);
    if (sink.count > brevex::LibraryBinHexReader().header().dataLength) std::abort();
  } else if (in.tell() != 0) {
    std::abort();  // a failed search puts the input back
  }

  // What the writer makes of the bytes decodes back to them.
  int fd = memfd_create("binhex-fuzz", 0);
  if (fd < 0) return 0;
  if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  ::lseek(fd, 0, SEEK_SET);
  brevex::StringSink text;
  {
    brevex::BufferedWriter out(text);
    brevex::EncodeBinHex("fuzz.bin", static_cast<uint32_t>(size), fd, out);
  }
  ::close(fd);
  size_t eol = text.text.find("\r\n");
  brevex::MemoryInput back(text.text.data() + eol + 2, text.text.size() - eol - 2);
  std::string backName;
  if (brevex::RecognizeBinHex(back, banner, sizeof banner - 1, backName) != 3 || backName != "fuzz.bin")
    std::abort();
  brevex::StringSink decoded;
  if (!brevex::DecodeBinHexBody(back, &decoded) ||
      decoded.text != std::string(reinterpret_cast<const char *>(data), size))
    std::abort();
  return 0;
}
