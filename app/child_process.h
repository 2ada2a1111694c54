#pragma once
// A program run as a child process from an argument list (never through a shell), with its
// standard input on /dev/null and its standard output and error read through pipes without
// ever blocking. The child starts with no signal blocked and every termination signal at its
// default action, whatever this process holds or ignores, and inherits no other descriptor.
#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
  public:
    ChildProcess() = default;
    // Ends a child still running (SIGTERM) and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts arguments[0] (a path: no search of PATH) with the arguments. False, with errno
    // set, when it could not be started.
    [[nodiscard]] bool Start(const std::vector<std::string>& arguments);
    // Takes what the child has written so far, and notes its end once it has ended (with all
    // it wrote taken); never waits.
    void Poll();
    // Asks the child to end (SIGTERM); Poll sees the end.
    void Terminate();

    // True from Start until Poll has seen the end.
    bool Running() const { return pid_ > 0; }
    // The wait status (waitpid) once it has ended.
    int Status() const { return status_; }
    // Everything the child has written to standard output and to standard error so far.
    const std::string& Output() const { return output_; }
    const std::string& Errors() const { return errors_; }

  private:
    // Reads what the pipe holds; closes it at its end.
    static void Drain(int& fd, std::string& into);

    pid_t pid_ = -1;
    bool exited_ = false;  // reaped
    int status_ = 0;
    int output_fd_ = -1;
    int errors_fd_ = -1;
    std::string output_;
    std::string errors_;
};
