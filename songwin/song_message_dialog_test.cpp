/*
 * Drives the message editor through the song window's own button with simulated clicks and keys,
 * then checks the Song's bytes, its modified flag and the number of change steps. The stages given
 * to Run open the dialog, act in it and close it, and look at the result.
 */
#include "songwin/song_message_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/tv/keys.h"
#include "song/change_log.h"
#include "song/song.h"
#include "songwin/testing/song_window_fixture.h"

namespace {

using SongMessageTest = SongWindowFixture;

// Reads the stored bytes with their zero bytes, so that a comparison also covers what follows a
// shortened text.
std::string MessageLine(int k) {
    const auto first = Song().message.begin() + k * kMessageLineBytes;
    return std::string(first, first + kMessageLineBytes);
}

// The text must not be longer than kMessageLineBytes, as the unsigned subtraction would wrap.
// "HELLO" gets 31 zero bytes.
std::string Padded(const std::string& text) {
    return text + std::string(kMessageLineBytes - text.size(), '\0');
}

TEST_F(SongMessageTest, EscAtOnceMarksTheSongModifiedAndKeepsTheMessage) {
    Open();
    const int64_t steps = SongChanges().Steps();
    Run({[&] { Click(63, 6); },  // Edit Song ~M~ess
         [&] {
             EXPECT_EQ(Text(21, 5, 42).find(" Song Message Editor "), 10u) << Screen().Dump();
             // The empty message's zero bytes reach the screen as they are, not as spaces.
             EXPECT_EQ(Text(24, 6, 36), std::string(36, '\0')) << Screen().Dump();
             Screen().PushKey(tv::kbEsc);
         },
         [&] {
             EXPECT_TRUE(SongModified());
             EXPECT_EQ(Song().message, decltype(Song().message){});
             EXPECT_EQ(SongChanges().Steps(), steps) << "nothing changed";
         }});
}

TEST_F(SongMessageTest, LinesStartFullAndComeBackAs36BytesWithZeroBytesAfterAShortenedText) {
    Open();
    const std::string line1 = Padded("HELLO");
    const std::string line2(kMessageLineBytes, '-');
    const std::string line3(kMessageLineBytes, '#');
    std::copy(line1.begin(), line1.end(), Song().message.begin());
    std::copy(line2.begin(), line2.end(), Song().message.begin() + kMessageLineBytes);
    std::copy(line3.begin(), line3.end(), Song().message.begin() + 2 * kMessageLineBytes);
    // Read after the message is filled in directly, so that the difference counts the editor's
    // steps only.
    const int64_t steps = SongChanges().Steps();
    Run({[&] { Click(63, 6); },
         [&] {
             EXPECT_EQ(Text(24, 6, 36), line1) << Screen().Dump();
             EXPECT_EQ(Text(24, 8, 36), line3);
             // Line 1 is full: in insert mode typing does nothing; in overwrite mode it does.
             Screen().PushKey(tv::kbHome);
             Screen().PushText("J");
             Screen().PushKey(tv::kbIns);
             Screen().PushText("J");
             // Line 2 is full too: typing does nothing until its text is deleted.
             Screen().PushKey(tv::kbTab);
             Screen().PushText("X");
             // Tab has left the whole line selected, so one Del empties it.
             Screen().PushKey(tv::kbDel);
             Screen().PushText("SHORT");
             Screen().PushKey(tv::kbEsc);
         },
         [&] {
             // Only the second J landed, over the H of "HELLO"; the full line refused the first.
             EXPECT_EQ(MessageLine(0), Padded("JELLO"));
             EXPECT_EQ(MessageLine(1), Padded("SHORT"));
             EXPECT_EQ(MessageLine(2), line3);
             EXPECT_TRUE(SongModified());
             EXPECT_EQ(SongChanges().Steps(), steps + 1) << "two lines edited, one step";
         }});
}

TEST_F(SongMessageTest, TheCloseIconKeepsTheEdits) {
    Open();
    Run({[&] { Click(63, 6); },
         [&] {
             Screen().PushKey(tv::kbDel);  // all selected: the line is emptied
             Screen().PushText("BY ME");
             Click(24, 5);  // the close icon of the dialog's frame
         },
         [&] { EXPECT_EQ(MessageLine(0), Padded("BY ME")) << Screen().Dump(); }});
}

}  // namespace
