#include "platform/program_end.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace platform {
namespace {
std::function<void(int)> &hook() {
  static std::function<void(int)> h;
  return h;
}
std::map<int, std::function<void()>> &endSteps() {
  static std::map<int, std::function<void()>> steps;
  return steps;
}
} // namespace

int addProgramEndStep(std::function<void()> step) {
  static int last = 0;
  endSteps().emplace(++last, std::move(step));
  return last;
}

void removeProgramEndStep(int id) { endSteps().erase(id); }

void endProgram(int code) {
  // Taken out first: a step that ends the program itself finds none left.
  std::map<int, std::function<void()>> steps;
  steps.swap(endSteps());
  for (auto &[id, step] : steps) {
    try {
      step();
    } catch (...) {
    }
  }
  if (hook()) {
    hook()(code);
    return;
  }
  std::fflush(nullptr);
  std::_Exit(code);
}

void setEndProgramHook(std::function<void(int)> h) { hook() = std::move(h); }

} // namespace platform
