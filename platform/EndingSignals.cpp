#include "platform/EndingSignals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

namespace {

volatile sig_atomic_t caught = 0;
// The thread that runs the frames. The kernel hands a signal sent to the process to any thread
// that does not block it, often an image decoder; only the frame thread's own blocking read
// (a script on standard input) is cut short by it, so the signal is passed on to that thread.
pthread_t frameThread;

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// Only async-signal-safe work here: a flag, and for a second signal the default action.
void noteSignal(int signal) {
  if (!pthread_equal(pthread_self(), frameThread)) {
    pthread_kill(frameThread, signal);
    return;
  }
  if (caught != 0) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  caught = signal;
}

}  // namespace

void catchEndingSignals(InterruptedCalls calls) {
  frameThread = pthread_self();
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = calls == InterruptedCalls::restart ? SA_RESTART : 0;
  for (int signal : kEndingSignals) sigaction(signal, &action, nullptr);
}

int caughtEndingSignal() { return caught; }

const char* endingSignalName(int signal) {
  switch (signal) {
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    case SIGQUIT: return "SIGQUIT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
  }
}

void endBySignal(int signal) {
#if defined(__SANITIZE_ADDRESS__)
  // The default action skips the leak check a sanitizer build makes at exit: it is made here.
  __lsan_do_leak_check();
#endif
  if (signal == SIGQUIT) {
    struct rlimit noCore {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
  }
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  _exit(128 + signal);  // the default action of these four ends the process; this is not reached
}

}  // namespace platform
