// Calls the library as kestrun does, for the codec benchmarks.
//   codecs_driver decode MAIL          the decode sequence on MAIL, outputs beside it
//   codecs_driver encode SRC DST TYPE  EncodeFile(SRC, DST, TYPE, 0)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "brevex32.h"
#include "decode_sequence.h"

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "decode") == 0) return brevex::RunDecodeSequence(argv[2]) != 0 ? 0 : 1;
  if (argc == 5 && std::strcmp(argv[1], "encode") == 0)
    return EncodeFile(argv[2], argv[3], std::atoi(argv[4]), 0) == 1 ? 0 : 1;
  std::fprintf(stderr, "usage: codecs_driver decode MAIL | encode SRC DST TYPE\n");
  return 2;
}
