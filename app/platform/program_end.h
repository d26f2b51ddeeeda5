// Ending the program: at once, without the windows' own closing steps.
#pragma once

#include <functional>

namespace platform {

// Thrown by the test hook so that a test unwinds out of the handler that ended the program.
// Handlers that catch everything let it pass (see rethrowIfProgramEnded).
struct ProgramEnded {
  int code = 0;
};

// Ends the run. In the program this does not return; with a hook installed the hook decides.
void endProgram(int code = 0);

// Installs a hook in place of the real end (nullptr restores it).
void setEndProgramHook(std::function<void(int)> hook);

} // namespace platform
