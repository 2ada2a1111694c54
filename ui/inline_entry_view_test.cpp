/*
 * Runs the entry modally inside a dialog on a headless screen, with its keys queued beforehand.
 * The table test goes through RunEntry and compares the text left by different endings and edits.
 * The drawing test instead stops when the queue runs empty, looks at the cells, colour and cursor
 * while the entry is still open, and then ends it with further keys.
 */
#include "ui/inline_entry_view.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/tv/dialog.h"
#include "platform/tv/keys.h"
#include "platform/tv/test_support.h"

namespace {

using tv::HeadlessScreen;

// A dialog at (10, 4) on the desktop (desktop line 0 is screen line 1); the field sits on its
// line 2 from column 4, so its first cell is screen cell (14, 7).
constexpr tv::Point kFieldOnScreen{14, 7};
constexpr uint8_t kInputLineColour = 19;

// One row of the table: the keys to queue for a field of `max_length` characters and the text they
// must leave.
struct EntryCase {
    const char* name;
    uint8_t max_length;
    std::function<void(HeadlessScreen&)> keys;
    std::string expected;
};

// Runs one entry with `keys` queued; when the queue runs out the framework sends Esc, so an
// entry that does not end by itself yields "\xFF".
std::string RunEntry(uint8_t max_length, const std::function<void(HeadlessScreen&)>& keys,
                     std::string start = "old text") {
    HeadlessScreen screen;
    tv::testing::RecordingApp app(screen);
    auto* dialog =
        app.GetDesktop()->Insert(std::make_unique<tv::Dialog>(tv::Rect(10, 4, 40, 10), "D"));
    // The old value is not empty by default, so a case fails if Execute adds to it instead of
    // clearing it.
    std::string text = std::move(start);
    InlineEntryView entry(tv::Rect(4, 2, 4 + max_length, 3), text, max_length, kInputLineColour);
    // The keys have to be queued first, because ExecView returns only after the entry has ended.
    keys(screen);
    dialog->ExecView(entry);
    return text;
}

TEST(InlineEntryViewTest, EndsOnEnterEscOrAFullField) {
    const EntryCase cases[] = {
        {"Enter without typing gives the empty text (the caller's text is dropped)", 3,
         [](HeadlessScreen& s) { s.PushKey(tv::kbEnter); }, ""},
        {"typed text and Enter", 3,
         [](HeadlessScreen& s) {
             s.PushText("1");
             s.PushKey(tv::kbEnter);
         },
         "1"},
        {"a field of two ends at the second character, without Enter", 2,
         [](HeadlessScreen& s) { s.PushText("ab"); }, "ab"},
        {"Esc after typing loses the typed characters", 5,
         [](HeadlessScreen& s) {
             // Three characters of five leave the field open, so it is Esc that ends the entry.
             s.PushText("abc");
             s.PushKey(tv::kbEsc);
         },
         "\xFF"},
        {"Backspace on an empty field does nothing and does not end the entry", 3,
         [](HeadlessScreen& s) {
             // Both presses must skip pop_back, which is undefined on an empty string; the "x"
             // then shows that the entry is still running.
             s.PushKey(tv::kbBack);
             s.PushKey(tv::kbBack);
             s.PushText("x");
             s.PushKey(tv::kbEnter);
         },
         "x"},
        {"Backspace drops the last character", 4,
         [](HeadlessScreen& s) {
             // "abc" becomes "ab" and then "abd", three characters of four, so Enter is still
             // needed.
             s.PushText("abc");
             s.PushKey(tv::kbBack);
             s.PushText("d");
             s.PushKey(tv::kbEnter);
         },
         "abd"},
        {"a key without a character adds a zero byte", 3,
         [](HeadlessScreen& s) {
             // The arrow uses up one of the three places, so the expected string has length 1, not
             // 0.
             s.PushKey(tv::kbRight);
             s.PushKey(tv::kbEnter);
         },
         std::string(1, '\0')},
        {"mouse events are swallowed", 3,
         [](HeadlessScreen& s) {
             s.PushClick({1, 1});
             s.PushText("7");
             s.PushKey(tv::kbEnter);
         },
         "7"},
    };
    for (const EntryCase& c : cases) {
        EXPECT_EQ(RunEntry(c.max_length, c.keys), c.expected) << c.name;
    }
}

TEST(InlineEntryViewTest, DrawsTheTextAtColumnZeroInTheFieldColourWithTheCursorAfterIt) {
    HeadlessScreen screen;
    tv::testing::RecordingApp app(screen);
    auto* dialog =
        app.GetDesktop()->Insert(std::make_unique<tv::Dialog>(tv::Rect(10, 4, 40, 10), "D"));
    // The view is given an index of its owner's palette, so the attribute expected on the screen
    // is looked up through the dialog.
    const uint8_t attr = dialog->MapColor(kInputLineColour);
    std::string text;
    InlineEntryView entry(tv::Rect(4, 2, 7, 3), text, 3, kInputLineColour);
    screen.PushText("ab");
    bool checked = false;
    screen.OnQueueEmpty([&] {
        // The queue can run empty again once the keys pushed below are read, so the checks are
        // held to the first time.
        if (checked) return;
        checked = true;
        EXPECT_EQ(screen.Text(kFieldOnScreen.x, kFieldOnScreen.y, 3), "ab ") << screen.Dump();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(screen.AttrAt(kFieldOnScreen.x + i, kFieldOnScreen.y), attr) << i;
        }
        EXPECT_TRUE(screen.CursorVisible());
        // Two characters of three are in, so the cursor waits at field column 2, screen column 14
        // + 2 = 16.
        EXPECT_EQ(screen.CursorPos(), (tv::Point{kFieldOnScreen.x + 2, kFieldOnScreen.y}));
        screen.PushKey(tv::kbBack);
        screen.PushKey(tv::kbEnter);
    });
    dialog->ExecView(entry);
    EXPECT_TRUE(checked);
    // Backspace took the "b" while the entry was open, and Enter kept the rest.
    EXPECT_EQ(text, "a");
}

}  // namespace
