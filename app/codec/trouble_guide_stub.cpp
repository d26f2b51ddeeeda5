// Stand-in for the trouble-decoding guide until its window is built: it only counts its openings.
#include "codec/trouble_guide.h"

namespace codec {

int TroubleGuideOpenings = 0;

void ShowTroubleGuide() { ++TroubleGuideOpenings; }

} // namespace codec
