// The BinHex reader on arbitrary text after a banner line, and the writer's text read back; the
// block paths of both give what the byte-at-a-time paths give.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "binhex.h"
#include "stream.h"

namespace {

const char banner[] = "(This file must be converted with BinHex 4.0)";

struct Read {
  int recognized = 0;
  bool complete = false;
  std::string data;
  uint64_t end = 0; // where the input stands after
  bool operator==(const Read &) const = default;
};

Read ReadText(const uint8_t *data, size_t size, brevex::BinHexPath path) {
  brevex::UseBinHexPath(path);
  Read r;
  brevex::MemoryInput in(data, size);
  std::string name;
  r.recognized = brevex::RecognizeBinHex(in, banner, sizeof banner - 1, name);
  if (r.recognized == 3) {
    brevex::StringSink sink;
    r.complete = brevex::DecodeBinHexBody(in, &sink);
    r.data = sink.text;
    if (r.data.size() > brevex::LibraryBinHexReader().header().dataLength) std::abort();
  } else if (in.tell() != 0) {
    std::abort(); // a failed search puts the input back
  }
  r.end = in.tell();
  brevex::UseBinHexPath(brevex::BinHexPath::Best);
  return r;
}

std::string Write(int fd, size_t size, brevex::BinHexPath path) {
  brevex::UseBinHexPath(path);
  ::lseek(fd, 0, SEEK_SET);
  brevex::StringSink text;
  {
    brevex::BufferedWriter out(text);
    brevex::EncodeBinHex("fuzz.bin", static_cast<uint32_t>(size), fd, out);
  }
  brevex::UseBinHexPath(brevex::BinHexPath::Best);
  return text.text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const Read plain = ReadText(data, size, brevex::BinHexPath::Plain);
  if (!(ReadText(data, size, brevex::BinHexPath::Best) == plain) ||
      !(ReadText(data, size, brevex::BinHexPath::Block) == plain))
    std::abort();

  // What the writer makes of the bytes decodes back to them.
  int fd = memfd_create("binhex-fuzz", 0);
  if (fd < 0) return 0;
  if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  brevex::StringSink text;
  text.text = Write(fd, size, brevex::BinHexPath::Best);
  if (text.text != Write(fd, size, brevex::BinHexPath::Plain) ||
      text.text != Write(fd, size, brevex::BinHexPath::Block))
    std::abort();
  ::close(fd);
  size_t eol = text.text.find("\r\n");
  brevex::MemoryInput back(text.text.data() + eol + 2, text.text.size() - eol - 2);
  std::string backName;
  if (brevex::RecognizeBinHex(back, banner, sizeof banner - 1, backName) != 3 || backName != "fuzz.bin") std::abort();
  brevex::StringSink decoded;
  if (!brevex::DecodeBinHexBody(back, &decoded) ||
      decoded.text != std::string(reinterpret_cast<const char *>(data), size))
    std::abort();
  return 0;
}
