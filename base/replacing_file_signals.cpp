/*
 * Removes temporary files from inside a signal handler. Opening a guard copies a folder descriptor
 * and a file name into a fixed table; the first guard also installs the handlers and saves the
 * dispositions they replace, which the last close puts back. The handler unlinks each armed file,
 * restores the saved disposition and raises the signal again, so the process then ends or runs its
 * own handler as it would have without a guard.
 */
#include "base/replacing_file_signals.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iterator>

namespace {

constexpr int kRemovingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                    SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};
constexpr int kSignalCount = static_cast<int>(std::size(kRemovingSignals));
constexpr int kSlots = 4;

struct Slot {
    int folder = -1;
    // A fixed array, so the handler needs no allocation; the extra byte holds the terminating
    // null.
    char name[NAME_MAX + 1] = {};
    volatile sig_atomic_t armed = 0;  // name in folder is a file to remove
    bool open = false;
};

Slot slots[kSlots];
int open_guards = 0;
struct sigaction saved[kSignalCount] = {};
struct sigaction saved_xfsz = {};

int IndexOf(int signal_number) {
    for (int i = 0; i < kSignalCount; ++i) {
        if (kRemovingSignals[i] == signal_number) return i;
    }
    return -1;
}

extern "C" void RemoveTemporaryFiles(int signal_number) {
    for (Slot& slot : slots) {
        if (slot.armed != 0) {
            slot.armed = 0;
            unlinkat(slot.folder, slot.name, 0);
        }
    }
    // Blocked while this handler runs: delivered under the old disposition once it returns.
    const int index = IndexOf(signal_number);
    if (index >= 0) sigaction(signal_number, &saved[index], nullptr);
    raise(signal_number);
}

void InstallHandlers() {
    struct sigaction removing {};
    removing.sa_handler = &RemoveTemporaryFiles;
    sigemptyset(&removing.sa_mask);
    // Each removing signal blocks the others as well, so a handler run is not interrupted by a
    // second one on its thread.
    for (int signal_number : kRemovingSignals) sigaddset(&removing.sa_mask, signal_number);
    removing.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) {
        sigaction(kRemovingSignals[i], nullptr, &saved[i]);
        if (saved[i].sa_handler == SIG_IGN) continue;
        sigaction(kRemovingSignals[i], &removing, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &saved_xfsz);
}

void RestoreHandlers() {
    for (int i = 0; i < kSignalCount; ++i) sigaction(kRemovingSignals[i], &saved[i], nullptr);
    sigaction(SIGXFSZ, &saved_xfsz, nullptr);
}

}  // namespace

int OpenSignalGuard(int folder, const std::string& temporary_name) {
    if (temporary_name.size() > NAME_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = slots[i];
        if (slot.open) continue;
        slot.open = true;
        slot.folder = folder;
        std::memcpy(slot.name, temporary_name.c_str(), temporary_name.size() + 1);
        if (open_guards++ == 0) InstallHandlers();
        // Armed last, when folder and name are complete, because a signal may run the handler
        // between any two lines here.
        slot.armed = temporary_name.empty() ? 0 : 1;
        return i;
    }
    return -1;
}

void CloseSignalGuard(int slot) {
    if (slot < 0 || slot >= kSlots || !slots[slot].open) return;
    slots[slot].armed = 0;
    slots[slot].open = false;
    if (--open_guards == 0) RestoreHandlers();
}

SignalsHeld::SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : kRemovingSignals) sigaddset(&held, signal_number);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() {
    // Puts the whole earlier mask back, so a signal the caller had already blocked stays blocked.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}
