/*
 * Builds a modal dialog around a list of lines. The box, text and button positions are worked out
 * in character cells from the longest line and the line count, so a changed list resizes the box.
 * The result goes through the installed window surface, so without an application the call returns
 * at once.
 */
#include "ui/notice_box.h"

#include <algorithm>
#include <memory>

#include "platform/tv/button.h"
#include "platform/tv/dialog.h"
#include "platform/tv/static_text.h"
#include "ui/credits.h"
#include "ui/window_surface.h"

namespace {

constexpr int kFrameAndMargin = 2;  // columns on each side of the text
constexpr int kButtonWidth = 10;
constexpr int kButtonHeight = 2;

}  // namespace

std::vector<std::string> NoticeLines() {
    return {"ORVO669 Composer 1.10",
            "",
            "\"A 669 composer for the GUS card\"",
            kPlaybackCredit,
            "",
            kMakersCredit,
            "",
            "Documentation and problem reports:",
            "see man orvo669 and README.md"};
}

void ShowNoticeBox() {
    const std::vector<std::string> lines = NoticeLines();
    size_t widest = 0;
    std::string text;
    for (const std::string& line : lines) {
        // Measured before the centring mark is added, so the mark does not widen the box. This
        // counts bytes, which match cells for ASCII text.
        widest = std::max(widest, line.size());
        // Tests the whole text, not the line, so empty lines after the first still get their line
        // break.
        if (!text.empty()) text += '\n';
        text += tv::kCentre + line;
    }
    const int text_width = std::max(static_cast<int>(widest), kButtonWidth);
    const int text_height = static_cast<int>(lines.size());
    // The 37-character playback credit gives 37 + 2 * 2 = 41 columns.
    const int width = text_width + 2 * kFrameAndMargin;
    // Frame, text, an empty line, the button, frame.
    const int height = text_height + kButtonHeight + 3;
    tv::Dialog box(tv::Rect(0, 0, width, height), "");
    // The rectangle above sets only the size; this option decides the position.
    box.SetOptions(tv::ofCentered, true);
    box.Insert(std::make_unique<tv::StaticText>(
        tv::Rect(kFrameAndMargin, 1, kFrameAndMargin + text_width, 1 + text_height), text));
    // For 41 columns this is 31 / 2 = 15, leaving 15 columns on the left and 16 on the right.
    const int button_x = (width - kButtonWidth) / 2;
    box.Insert(
        std::make_unique<tv::Button>(tv::Rect(button_x, text_height + 2, button_x + kButtonWidth,
                                              text_height + 2 + kButtonHeight),
                                     "O~K", tv::cmOK, tv::bfDefault));
    Surface().RunDialog(box);
}
