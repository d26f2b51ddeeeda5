// Placeholder until the BinHex reader lands: no BinHex section is recognised.
#include "recognizer.h"

namespace brevex {

int ReadBinHexSectionHeader(LineReader &, std::string &) { return kNoSection; }
void DecodeBinHexSection(LineReader &, OutputFile *) {}

}  // namespace brevex
