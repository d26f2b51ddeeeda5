// The trouble-decoding guide, opened when a file does not decode.
#pragma once

namespace codec {

// Shows the guide modeless.
void ShowTroubleGuide();

} // namespace codec

namespace codec {
// Openings of the guide while it is a stand-in (tests read it).
extern int TroubleGuideOpenings;
} // namespace codec
