// Ending the program: at once, without the windows' own closing steps.
#pragma once

#include <functional>

namespace platform {

// Thrown by the test hook so that a test unwinds out of the handler that ended the program.
// Handlers that catch everything let it pass (see ignoringErrors).
struct ProgramEnded {
  int code = 0;
};

// Runs steps with errors ignored: an exception ends them quietly, the end of the program passes
// through. False when a step threw, for the callers that say so or skip what depended on it.
template <typename Steps> bool ignoringErrors(Steps &&steps) {
  try {
    steps();
    return true;
  } catch (const ProgramEnded &) {
    throw;
  } catch (...) {
    return false;
  }
}

// Ends the run. In the program this does not return; with a hook installed the hook decides.
void endProgram(int code = 0);

// A step that ending the program takes first, such as deleting scratch files still in use; each
// is taken once, with errors ignored. The number given back removes it again.
int addProgramEndStep(std::function<void()> step);
void removeProgramEndStep(int id);

// Installs a hook in place of the real end (nullptr restores it).
void setEndProgramHook(std::function<void(int)> hook);

} // namespace platform
