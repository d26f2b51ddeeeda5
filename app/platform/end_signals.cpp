/*
 * Carries a signal through a pipe from its handler to the Qt event loop, where endProgram can run
 * as ordinary code.
 */
#include "platform/end_signals.h"

#include "platform/program_end.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

int g_pipe[2] = {-1, -1};

// Only what is safe in a signal handler: the signal's number to the event loop.
extern "C" void noteSignal(int sig) {
  // write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(sig);
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

} // namespace

void endOnSignals() {
  // An open pipe means the handlers are already set. Non-blocking ends keep a full pipe from
  // stalling the handler.
  if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    unsigned char sig = 0;
    if (::read(g_pipe[0], &sig, 1) == 1) endProgram(128 + sig);
  });
  struct sigaction sa {};
  sa.sa_handler = noteSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &sa, nullptr);
}

} // namespace platform
