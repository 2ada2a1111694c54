#pragma once
// The signal side of ReplacingFile: while a guard is open, SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGPIPE, SIGALRM, SIGUSR1 and SIGUSR2 remove every guarded temporary file and then get the
// disposition they had before (and are raised again under it); SIGXFSZ is ignored. A signal
// that was ignored stays ignored. The dispositions found when the first guard opened are
// restored when the last one closes. Guards are opened and closed on one thread; the handler
// may run on any.
#include <string>

// Guards a temporary file (an empty path guards none, for a file written in place). Returns
// the guard's slot, or -1 when every slot is taken or the path is too long.
int OpenSignalGuard(const std::string& temporary_path);
// Closes the guard of a slot that OpenSignalGuard returned; the file is no longer removed.
void CloseSignalGuard(int slot);
