// Benchmark driver: kestrun's yEnc decoder and encoder on one file.
//   yenc_driver decode POST OUT    (decodes from the post's data offset)
//   yenc_driver encode FILE OUT
#include "codec/yenc.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s decode|encode IN OUT\n", argv[0]);
    return 2;
  }
  using namespace codec::yenc;
  if (std::strcmp(argv[1], "decode") == 0) {
    Header h = measureHeaderOfFile(argv[2]);
    if (!h.found) return 1;
    return decodeFile(argv[2], h.dataOffset, h.newsReader, argv[3]) ? 0 : 1;
  }
  if (std::strcmp(argv[1], "encode") == 0) return encodeFile(argv[2], argv[3]) ? 0 : 1;
  return 2;
}
