/*
 * Runs real programs, mostly short shell scripts, through ChildProcess and checks the text and
 * wait status it gathers. Results arrive through Poll, so the tests loop in WaitForEnd before they
 * look at them.
 */
#include "app/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace {

// Polls until the child has ended; false after ten seconds.
bool WaitForEnd(ChildProcess& child) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (child.Running() && std::chrono::steady_clock::now() < deadline) {
        // Poll returns at once whether or not there is news, so the pause of a millisecond keeps
        // this loop from spinning.
        child.Poll();
        usleep(1000);
    }
    return !child.Running();
}

TEST(ChildProcess, OutputAndErrorsAreReadAndTheStatusKept) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}));
    ASSERT_TRUE(WaitForEnd(child));
    EXPECT_EQ(child.Output(), "out\n");
    EXPECT_EQ(child.Errors(), "err\n");
    ASSERT_TRUE(WIFEXITED(child.Status()));
    EXPECT_EQ(WEXITSTATUS(child.Status()), 3);
}

TEST(ChildProcess, ItsEndIsSeenThoughAProcessItLeftBehindHoldsItsOutput) {
    ChildProcess child;
    // The shell exits at once while its sleep keeps the output pipe open for 30 seconds. A Poll
    // that waited for the pipe's end would run past the ten-second limit.
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "sleep 30 & echo $!"}));
    EXPECT_TRUE(WaitForEnd(child));
    // The script printed the sleep's process id; the sleep is ended here so that it does not
    // outlive the test.
    const pid_t left = static_cast<pid_t>(std::stol(child.Output()));
    if (left > 0) kill(left, SIGTERM);
    ASSERT_TRUE(WIFEXITED(child.Status()));
    EXPECT_EQ(WEXITSTATUS(child.Status()), 0);
}

TEST(ChildProcess, InputIsDevNullAndNoOtherDescriptorIsInherited) {
    // Without the child's closing of descriptors from 3 up, this one would pass through the spawn
    // and add a line to the listing.
    const int open_here = open("/dev/null", O_RDONLY);  // not close-on-exec
    ASSERT_GE(open_here, 0);
    ChildProcess child;
    ASSERT_TRUE(child.Start({"/bin/sh", "-c", "readlink /proc/self/fd/0; ls /proc/self/fd"}));
    ASSERT_TRUE(WaitForEnd(child));
    close(open_here);
    // ls's own listing of the folder is the fourth.
    EXPECT_EQ(child.Output(), "/dev/null\n0\n1\n2\n3\n");
}

// A termination signal ignored or blocked here would stay so in the child.
TEST(ChildProcess, TerminateEndsAChildStartedWhileTerminationIsIgnoredAndBlocked) {
    struct sigaction previous {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &ignore, &previous);
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigset_t previous_mask;
    pthread_sigmask(SIG_BLOCK, &term, &previous_mask);
    ChildProcess child;
    const bool started = child.Start({"/bin/sleep", "30"});
    // Mask and action are put back before the first assertion, which could leave the test early
    // with SIGTERM still ignored.
    pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
    sigaction(SIGTERM, &previous, nullptr);
    ASSERT_TRUE(started);
    child.Poll();
    // Shows that the sleep really runs, so the end seen below comes from Terminate.
    EXPECT_TRUE(child.Running());
    child.Terminate();
    ASSERT_TRUE(WaitForEnd(child));
    ASSERT_TRUE(WIFSIGNALED(child.Status())) << child.Status();
    EXPECT_EQ(WTERMSIG(child.Status()), SIGTERM);
}

TEST(ChildProcess, AMissingProgramDoesNotStart) {
    ChildProcess child;
    EXPECT_FALSE(child.Start({"/nonexistent/program"}));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(child.Running());
}

}  // namespace
