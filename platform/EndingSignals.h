#pragma once
// The signals that ask a program to end: SIGHUP (the terminal or the session went), SIGINT
// (Ctrl+C), SIGQUIT (Ctrl+\) and SIGTERM (a shutdown, a kill). The handler only notes which one
// came; the frame loop then ends the run as a suspend would, so that everything a suspend saves
// is saved, the program cleans up as at any ending, and it ends by that same signal at last, so
// that whoever started it sees why it ended. A second signal before then ends it at once.
namespace platform {

// Whether a system call that the signal interrupts goes on (the window, whose frame loop wakes
// on its own) or fails (headless, which may wait on its script's input for ever).
enum class InterruptedCalls { restart, fail };
void catchEndingSignals(InterruptedCalls calls);

// The signal that came, 0 while none has.
int caughtEndingSignal();
// Its name for the console ("SIGTERM").
const char* endingSignalName(int signal);

// Ends the process by the signal with the system's default action, as if it had never been
// caught; a SIGQUIT writes no core file, since the program ended cleanly.
[[noreturn]] void endBySignal(int signal);

}  // namespace platform
