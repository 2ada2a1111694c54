/*
 * Checks that the free functions reach whichever notices are installed, that wait texts nest, and
 * how the stderr notices format their text. RecordingNotices installs itself, so declaring one is
 * enough to capture the calls that follow.
 */
#include "base/notices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/base_parts.h"
#include "base/recording_notices.h"
#include "base/stderr_notices.h"

namespace {

TEST(NoticesTest, BoxesReachTheInstalledNotices) {
    RecordingNotices notices;
    notices.confirm_answer = false;
    ErrorBox("Error opening 669 file.");
    WarningBox("You`ve got no samples loaded.");
    EXPECT_EQ(AskBox("Save changes?"), Answer::kNo);
    const std::vector<Notice> expected = {
        {NoticeKind::kError, "Error opening 669 file."},
        {NoticeKind::kWarning, "You`ve got no samples loaded."},
        {NoticeKind::kConfirm, "Save changes?"},
    };
    EXPECT_EQ(notices.Boxes(), expected);
}

TEST(NoticesTest, NestedWaitTextsRestoreTheOuterOne) {
    // The list of nested wait texts has its head in BaseParts, so this test sets up the layers
    // first.
    const BaseLayers session;
    RecordingNotices notices;
    {
        WaitText loading("Loading 669...");
        EXPECT_EQ(notices.CurrentWaitText(), "Loading 669...");
        {
            WaitText clearing("Clearing patterns please wait...");
            EXPECT_EQ(notices.CurrentWaitText(), "Clearing patterns please wait...");
        }
        EXPECT_EQ(notices.CurrentWaitText(), "Loading 669...");
    }
    EXPECT_EQ(notices.CurrentWaitText(), "");
    // The outermost text has nothing to show again, so the removal is the last entry; after the
    // inner one ended, a new wait text followed its removal.
    EXPECT_EQ(notices.log.back().kind, NoticeKind::kWaitTextRemoved);
}

std::string PrintedBy(void (*show)(StderrNotices&)) {
    std::FILE* stream = std::tmpfile();
    StderrNotices notices(true, stream);
    show(notices);
    // Rewinding flushes the written text and lets the same stream switch from writing to reading.
    std::rewind(stream);
    std::string printed;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) printed += char(c);
    std::fclose(stream);
    return printed;
}

TEST(StderrNoticesTest, PrintsOneLinePerTextLine) {
    EXPECT_EQ(PrintedBy([](StderrNotices& n) { n.ShowError("File is not a 669 module."); }),
              "error: File is not a 669 module.\n");
    // Lines after the first get no label, only an indent of two spaces.
    EXPECT_EQ(PrintedBy([](StderrNotices& n) { n.ShowWarning("first\nsecond"); }),
              "warning: first\n  second\n");
    EXPECT_EQ(
        PrintedBy([](StderrNotices& n) { EXPECT_EQ(n.AskConfirm("Save?", false), Answer::kYes); }),
        "confirm (yes): Save?\n");
}

}  // namespace
