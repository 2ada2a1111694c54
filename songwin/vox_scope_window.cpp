/*
 * Shows, for each channel, the sample last started and the voice's pan. The window lays out
 * labels, one view and eight sliders, then hands the sliders to the view. Each draw of the view
 * reads the player's position, the song and the card, and also moves the sliders.
 */
#include "songwin/vox_scope_window.h"

#include <memory>
#include <string>

#include "gus/gus_ports.h"
#include "platform/tv/scroll_bar.h"
#include "platform/tv/static_text.h"
#include "player/player_state.h"
#include "song/song.h"

namespace {

constexpr uint8_t kNameColour = 3;
constexpr int kPanSteps = 15;

}  // namespace

VoxScopeView::VoxScopeView(const tv::Rect& bounds) : View(bounds) {
    last_sample_.fill(kNone);
}

void VoxScopeView::Draw() {
    const uint8_t pattern = Song().sequence[Player().order.load()];
    const uint8_t row = Player().row.load();
    for (int i = 0; i < kChannelCount; ++i) {
        // A sequence entry outside the pattern range, or a pattern that isn't allocated, leaves
        // the remembered samples as they are.
        if (pattern < kPatternCount && row < kRowCount && Song().patterns[pattern]) {
            const Slot& slot = Song().patterns[pattern]->At(row, i);
            // Empty and volume-only slots don't replace the sample, so its name stays until the
            // channel's next note.
            if (KindOf(slot) == SlotKind::kNote) last_sample_[i] = SlotSample(slot);
        }
        const std::string name = last_sample_[i] == kNone
                                     ? std::string(kSampleNameBytes, ' ')
                                     : Song().samples[last_sample_[i]].NameText();
        WriteStr(0, i, name, kNameColour);
    }
    for (int i = 0; i < kChannelCount; ++i) {
        const uint8_t pan = GusReadPan(static_cast<uint8_t>(i));
        if (pan_bars_[i]->Value() != pan) pan_bars_[i]->SetValue(pan);
    }
}

VoxScopeWindow::VoxScopeWindow() : Window(tv::Rect(0, 0, 35, 10), "VoxScope", tv::wnNoNumber) {
    // The user can neither move, close nor zoom it: its frame shows no icons for that.
    SetFlags(0);
    for (int i = 0; i < kChannelCount; ++i) {
        Insert(std::make_unique<tv::StaticText>(tv::Rect(1, i + 1, 2, i + 2),
                                                std::string(1, static_cast<char>('1' + i))));
    }
    scope_ = Insert(std::make_unique<VoxScopeView>(tv::Rect(3, 1, 16, 9)));
    std::array<tv::ScrollBar*, 8> bars{};
    for (int i = 0; i < kChannelCount; ++i) {
        bars[i] = Insert(std::make_unique<tv::ScrollBar>(tv::Rect(16, i + 1, 34, i + 2)));
        bars[i]->SetParams(0, 0, kPanSteps, 1, 1);
    }
    // Must come before the first draw, which dereferences all eight pointers; they start null.
    scope_->SetPanBars(bars);
}
