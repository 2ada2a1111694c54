#include "platform/audio/open_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace audio {
namespace {

class OpenOutputTest : public ::testing::Test {
  protected:
    // No sound server answers at this socket.
    void SetUp() override { setenv("PULSE_SERVER", "unix:/nonexistent/orvo669-test", 1); }
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("PULSE_SERVER");
    }
};

TEST_F(OpenOutputTest, SilentSettingsGiveTheSilentSinkAndOneLine) {
    // SDL_AUDIODRIVER names no driver and no sound server answers, so the attempts fail the way
    // they do on a machine without a sound card.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const struct {
        const char* setting;
        const char* line_mentions;
    } cases[] = {
        {nullptr, "No audio device"},
        {"", "No audio device"},
        {"sdl", "No audio device"},
        {"SDL", "No audio device"},
        {"none", "none"},
        {"None", "none"},
        {"pulse", "No audio device"},
        {"Pulse", "No audio device"},
        {"alsa", "alsa"},
    };
    for (const auto& c : cases) {
        const std::string label = c.setting != nullptr ? c.setting : "(unset)";
        std::string line = "stale";
        const std::unique_ptr<Sink> sink = OpenOutput(c.setting, &line);
        ASSERT_NE(sink, nullptr) << label;
        EXPECT_STREQ(sink->name(), "silent") << label;
        EXPECT_NE(line.find(c.line_mentions), std::string::npos) << label << ": " << line;
        EXPECT_NE(line.find("playback is silent"), std::string::npos) << label << ": " << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << label << ": " << line;
    }
}

TEST_F(OpenOutputTest, NullConsoleLineIsAllowed) {
    const std::unique_ptr<Sink> sink = OpenOutput("none", nullptr);
    ASSERT_NE(sink, nullptr);
    EXPECT_STREQ(sink->name(), "silent");
}

TEST_F(OpenOutputTest, AnOpenedDeviceGivesTheSdlSinkAndNoLine) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string line = "stale";
    const std::unique_ptr<Sink> sink = OpenOutput("sdl", &line);
    ASSERT_NE(sink, nullptr);
    EXPECT_STREQ(sink->name(), "sdl");
    EXPECT_EQ(line, "");
}

// With the host's own drivers (on a machine without a sound card ALSA reports a dozen errors
// while SDL probes it), nothing reaches stderr: only the console line speaks.
TEST_F(OpenOutputTest, ProbingTheHostDevicesWritesNothingToStderr) {
    unsetenv("SDL_AUDIODRIVER");
    std::string line;
    ::testing::internal::CaptureStderr();
    const std::unique_ptr<Sink> sink = OpenOutput(nullptr, &line);
    const std::string stderr_text = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(stderr_text, "");
    const std::string name = sink->name();
    EXPECT_EQ(line.empty(), name == "sdl" || name == "pulse") << line;
}

}  // namespace
}  // namespace audio
