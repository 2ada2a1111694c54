// The demo binary in a real window under Xvfb, its picture captured through SDL's renderer.

#include <gtest/gtest.h>

#include <string>

#include "demo/pc/ega.h"
#include "demo/present/e2e_support.h"
#include "demo/present/png_file.h"
#include "demo/show/demo_data.h"

namespace demo::present {
namespace {

using namespace std::chrono_literals;

constexpr int kSnapshotTick = 29;                // bob cycle back at 0: no scan-line shift
constexpr uint8_t kFirstScrollAttribute = 0x0D;  // palette register 13 = 37h
constexpr uint32_t kPaleYellow = 0xFFFFAA;       // EGA colour 37h
constexpr uint32_t kBorder = 0x550055;           // EGA colour 28h: low red and low blue

// Xvfb picks a free display itself (-displayfd) and prints its number once it is ready.
std::string DisplayNumber(const std::string& path) {
    const std::string text = e2e::Output("cat " + path + " 2>/dev/null");
    return text.find('\n') == std::string::npos ? "" : text.substr(0, text.find('\n'));
}

TEST(DemoSdlPresenter, WindowUnderXvfbShowsTheScrollLineInItsPaletteColour) {
    if (!e2e::FindProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    const std::string base = testing::TempDir() + "demo_xvfb_" + std::to_string(getpid());
    const std::string png = base + ".png";
    const std::string log = base + ".log";
    const std::string display_file = base + ".display";
    const pid_t server =
        e2e::Spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                   e2e::Environment({}, {}), display_file);
    ASSERT_GT(server, 0);
    const bool up = e2e::WaitFor([&] { return !DisplayNumber(display_file).empty(); }, 10s);
    const std::string name = std::string(":").append(DisplayNumber(display_file));
    int status = -1;
    bool ended = false;
    if (up) {
        // Under AddressSanitizer the display libraries' own allocations at exit count as leaks;
        // the show's code is checked for leaks by the machine tests.
        const pid_t demo = e2e::Spawn(
            {DEMO_BINARY},
            e2e::Environment({"DISPLAY", "WAYLAND_DISPLAY", "DEMO_SNAPSHOT", "ASAN_OPTIONS"},
                             {"DISPLAY=" + name, "ASAN_OPTIONS=detect_leaks=0",
                              "DEMO_SNAPSHOT=" + std::to_string(kSnapshotTick) + ":" + png}),
            log);
        ended = demo > 0 && e2e::WaitExit(demo, 60s, status);
        if (demo > 0 && !ended) e2e::Stop(demo);
    }
    e2e::Stop(server);
    ASSERT_TRUE(up) << "Xvfb did not start";
    ASSERT_TRUE(ended) << "the demo did not end after its snapshot";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    Image image;
    ASSERT_TRUE(ReadPng(png, image)) << "no snapshot; log: " << e2e::Output("cat " + log);
    // The 640 x 350 picture inside 16 columns and 14 lines of border in colour 28h.
    ASSERT_EQ(image.width, 672);
    ASSERT_EQ(image.height, 378);
    for (const int at : {0, 15, 671, 14 * 672 + 15, 14 * 672 + 656, 377 * 672 + 300}) {
        EXPECT_EQ(image.pixels[at], kBorder) << "border pixel " << at;
    }

    // After 28 ticks the scroll window stands at cell 9; row 1 shows cells 9.. of the scroll
    // text. The first character that is not a space is checked pixel by pixel.
    const show::DemoData data = show::BuiltInData();
    const int window = 28 / 3;
    int column = 0;
    while (column < 80 && data.scroll_text[(window + column) * 2] == ' ') ++column;
    ASSERT_LT(column, 80);
    const uint8_t character = data.scroll_text[(window + column) * 2];
    EXPECT_EQ(data.scroll_text[(window + column) * 2 + 1], kFirstScrollAttribute);
    int lit = 0;
    for (int line = 0; line < show::kGlyphHeight; ++line) {
        const uint8_t bits = data.font[character * show::kGlyphHeight + line];
        for (int x = 0; x < 8; ++x) {
            const bool on = bits & (0x80 >> x);
            lit += on;
            const uint32_t pixel = image.pixels[(14 + 14 + line) * 672 + 16 + column * 8 + x];
            ASSERT_EQ(pixel, on ? kPaleYellow : 0u)
                << "character " << int(character) << " at column " << column << ", pixel " << x
                << " of line " << line;
        }
    }
    EXPECT_GT(lit, 0);
    // A display library may print a line of its own first (libwayland when SDL tries it).
    const std::string said = e2e::Output("cat " + log);
    EXPECT_NE(said.find("ORVO 669 Composer demo"), std::string::npos) << "log: " << said;
    for (const std::string& file : {png, log, display_file}) std::remove(file.c_str());
}

}  // namespace
}  // namespace demo::present
