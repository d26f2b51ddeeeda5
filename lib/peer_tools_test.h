// Runs other programs for interoperability tests; a test skips itself when the program is missing.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace brevex_test {

// The program's path on PATH, or empty.
inline std::string FindProgram(const std::string &name) {
  const char *path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Runs program with args in folder cwd, its input from stdinPath and its output into stdoutPath
// (either may be empty); gives the exit status, or -1 when it could not run.
inline int RunProgram(const std::vector<std::string> &args, const std::string &cwd, const std::string &stdinPath = {},
                      const std::string &stdoutPath = {}) {
  std::string program = FindProgram(args.at(0));
  if (program.empty()) return -1;
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) _exit(127);
    int in = ::open(stdinPath.empty() ? "/dev/null" : stdinPath.c_str(), O_RDONLY);
    int out = ::open(stdoutPath.empty() ? "/dev/null" : stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char *> argv;
    for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace brevex_test

#define REQUIRE_PROGRAM(name)                                                                                          \
  do {                                                                                                                 \
    if (brevex_test::FindProgram(name).empty()) GTEST_SKIP() << name << " is not installed";                           \
  } while (0)
