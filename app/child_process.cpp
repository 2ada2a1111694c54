#include "app/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace {

// Ignored or blocked here, they would stay so in the child: a render that ignores SIGTERM
// could not be cancelled, one that ignores SIGPIPE would outlive the reader of its progress.
constexpr int kDefaultSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                                   SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ, SIGCHLD};

constexpr size_t kReadBytes = 4096;

void CloseFd(int& fd) {
    if (fd < 0) return;
    close(fd);
    fd = -1;
}

// The spawn's attributes and file actions, released whatever happens.
class SpawnSetup {
  public:
    SpawnSetup() {
        ready_ = posix_spawnattr_init(&attributes_) == 0;
        ready_ = posix_spawn_file_actions_init(&actions_) == 0 && ready_;
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Input from /dev/null, output and errors to the pipes' write ends, nothing else open.
    bool Prepare(int output_fd, int errors_fd) {
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal_number : kDefaultSignals) sigaddset(&defaults, signal_number);
        return ready_ &&
               posix_spawnattr_setflags(&attributes_,
                                        POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
               posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
               posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0 &&
               posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY,
                                                0) == 0 &&
               posix_spawn_file_actions_adddup2(&actions_, output_fd, STDOUT_FILENO) == 0 &&
               posix_spawn_file_actions_adddup2(&actions_, errors_fd, STDERR_FILENO) == 0 &&
               posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1) == 0;
    }
    const posix_spawnattr_t* Attributes() const { return &attributes_; }
    const posix_spawn_file_actions_t* Actions() const { return &actions_; }

  private:
    bool ready_ = false;
    posix_spawnattr_t attributes_{};
    posix_spawn_file_actions_t actions_{};
};

}  // namespace

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGTERM);
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
    }
    CloseFd(output_fd_);
    CloseFd(errors_fd_);
}

bool ChildProcess::Start(const std::vector<std::string>& arguments) {
    if (pid_ > 0 || arguments.empty()) {
        errno = EINVAL;
        return false;
    }
    std::array<int, 2> output_pipe{-1, -1};
    std::array<int, 2> errors_pipe{-1, -1};
    if (pipe2(output_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) return false;
    if (pipe2(errors_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        const int error = errno;
        CloseFd(output_pipe[0]);
        CloseFd(output_pipe[1]);
        errno = error;
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    SpawnSetup setup;
    int error = EINVAL;
    pid_t pid = -1;
    if (setup.Prepare(output_pipe[1], errors_pipe[1])) {
        error =
            posix_spawn(&pid, argv[0], setup.Actions(), setup.Attributes(), argv.data(), environ);
    }
    // The child's ends are the child's alone: the pipes end when it does.
    CloseFd(output_pipe[1]);
    CloseFd(errors_pipe[1]);
    if (error != 0) {
        CloseFd(output_pipe[0]);
        CloseFd(errors_pipe[0]);
        errno = error;
        return false;
    }
    pid_ = pid;
    exited_ = false;
    status_ = 0;
    output_fd_ = output_pipe[0];
    errors_fd_ = errors_pipe[0];
    output_.clear();
    errors_.clear();
    return true;
}

void ChildProcess::Drain(int& fd, std::string& into) {
    std::array<char, kReadBytes> buffer{};
    while (fd >= 0) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got > 0) {
            into.append(buffer.data(), static_cast<size_t>(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            CloseFd(fd);
        } else if (errno == EAGAIN) {
            return;
        }
    }
}

void ChildProcess::Poll() {
    if (pid_ <= 0) return;
    if (!exited_) {
        const pid_t ended = waitpid(pid_, &status_, WNOHANG);
        exited_ = ended == pid_ || (ended < 0 && errno != EINTR);
    }
    // Read after the wait: once the child has ended, what it wrote is all in the pipes (a
    // process it left behind may hold them open, but its words are not waited for).
    Drain(output_fd_, output_);
    Drain(errors_fd_, errors_);
    if (!exited_) return;
    CloseFd(output_fd_);
    CloseFd(errors_fd_);
    pid_ = -1;
}

void ChildProcess::Terminate() {
    if (pid_ > 0 && !exited_) kill(pid_, SIGTERM);
}
