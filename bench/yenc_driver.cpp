// Benchmark driver: kestrun's yEnc decoder and encoder on one file.
//   yenc_driver decode POST OUT    (decodes from the post's data offset)
//   yenc_driver encode FILE OUT
// YENC_PATH=plain|avx2|avx512 names the code path (default: the fastest the CPU has).
#include "codec/yenc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s decode|encode IN OUT\n", argv[0]);
    return 2;
  }
  using namespace codec::yenc;
  if (const char *p = std::getenv("YENC_PATH"); p && *p) {
    Path want = std::strcmp(p, "plain") == 0    ? Path::Plain
                : std::strcmp(p, "avx2") == 0   ? Path::Avx2
                : std::strcmp(p, "avx512") == 0 ? Path::Avx512
                                                : Path::Best;
    if (want == Path::Best || !usePath(want)) {
      std::fprintf(stderr, "%s: path %s not available\n", argv[0], p);
      return 2;
    }
  }
  if (std::strcmp(argv[1], "decode") == 0) {
    Header h = measureHeaderOfFile(argv[2]);
    if (!h.found) return 1;
    return decodeFile(argv[2], h.dataOffset, h.newsReader, argv[3]) ? 0 : 1;
  }
  if (std::strcmp(argv[1], "encode") == 0) return encodeFile(argv[2], argv[3]) ? 0 : 1;
  return 2;
}
