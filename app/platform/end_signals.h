// The end of the session, or a request to stop, ends the program as its own end does: with its
// end steps taken (a book reader's extracted files deleted), not in the middle of them.
#pragma once

namespace platform {

// From here on SIGTERM, SIGHUP and SIGINT end the program through endProgram, from the event loop,
// with the usual status of the signal (128 + its number). Call once, with the application made.
void endOnSignals();

} // namespace platform
