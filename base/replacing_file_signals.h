#pragma once
// The signal side of ReplacingFile: while a guard is open, SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGPIPE, SIGALRM, SIGUSR1 and SIGUSR2 remove every guarded temporary file and then get the
// disposition they had before (and are raised again under it); SIGXFSZ is ignored. A signal
// that was ignored stays ignored. The dispositions found when the first guard opened are
// restored when the last one closes. Guards are opened and closed on one thread; the handler
// may run on any.
#include <signal.h>

#include <string>

// Guards the temporary file of that name in the open folder (an empty name guards none, for a
// file written in place). Returns the guard's slot, or -1 when every slot is taken or the name
// is too long. The folder stays open while the guard does.
int OpenSignalGuard(int folder, const std::string& temporary_name);
// Closes the guard of a slot that OpenSignalGuard returned; the file is no longer removed.
void CloseSignalGuard(int slot);

// Holds the removing signals back on the calling thread while it lives, so that a temporary
// file can be created and its guard opened with no signal in between; one that came meanwhile
// is delivered when the hold ends. (Threads that never write files block signals for good.)
class SignalsHeld {
  public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};
