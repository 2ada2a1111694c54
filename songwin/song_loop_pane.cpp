/*
 * Shows and edits the Song's loop order, with the scroll bar holding the working value. Keys
 * handled here only move the bar; its cmScrollBarChanged broadcast then comes back through
 * HandleEvent, and that one branch writes the Song and redraws the number. A loop order changed
 * elsewhere travels the other way, from the Song to the bar, through ShowLoopOrder.
 */
#include "songwin/song_loop_pane.h"

#include <memory>

#include "base/text_helpers.h"
#include "platform/tv/keys.h"
#include "platform/tv/scroll_bar.h"
#include "platform/tv/static_text.h"
#include "player/player_state.h"
#include "song/song.h"
#include "song/song_operations.h"

namespace {

constexpr uint8_t kNumberColour = 8;
// A focused pane shows its value as the framework shows a focused input line.
constexpr uint8_t kFocusedNumberColour = 20;

}  // namespace

void LoopOrderView::Draw() {
    const bool focused = Owner() && Owner()->GetState(tv::sfFocused);
    WriteStr(0, 0, " " + FormatByte3(Song().loop_order) + " ",
             focused ? kFocusedNumberColour : kNumberColour);
}

SongLoopPane::SongLoopPane(const tv::Rect& bounds) : Group(bounds) {
    SetOptions(tv::ofSelectable | tv::ofFirstClick, true);
    Insert(std::make_unique<tv::StaticText>(tv::Rect(0, 0, 5, 1), "SLoop"));
    number_view_ = Insert(std::make_unique<LoopOrderView>(tv::Rect(0, 1, 5, 2)));
    scroll_bar_ = Insert(std::make_unique<tv::ScrollBar>(tv::Rect(0, 2, 5, 3)));
    // Comes after both pointers are stored: a loop order other than 0 makes the bar broadcast at
    // once, and HandleEvent uses both.
    scroll_bar_->SetParams(Song().loop_order, 0, kSequenceLength - 1, 1, 1);
}

void SongLoopPane::ShowLoopOrder() {
    // A broadcast here would come back as the user's edit and write the Song again.
    scroll_bar_->SetValueWithoutNotify(Song().loop_order);
    number_view_->DrawView();
}

void SongLoopPane::HandleEvent(tv::Event& event) {
    if (PlayerPlaying()) return;
    Group::HandleEvent(event);
    if (event.what == tv::evKeyDown && GetState(tv::sfFocused)) {
        const int value = scroll_bar_->Value();
        switch (event.key_down.key_code) {
            case tv::kbLeft:
                scroll_bar_->SetValue(value - 1);
                break;
            case tv::kbRight:
                scroll_bar_->SetValue(value + 1);
                break;
            case tv::kbHome:
                scroll_bar_->SetValue(scroll_bar_->Min());
                break;
            case tv::kbEnd:
                scroll_bar_->SetValue(scroll_bar_->Max());
                break;
            default:
                // Leaves the event uncleared, so that other keys still reach the views further up.
                return;
        }
        ClearEvent(event);
    } else if (event.what == tv::evBroadcast && event.message.command == tv::cmScrollBarChanged &&
               event.message.info_ptr == scroll_bar_) {
        SetLoopOrder(static_cast<uint8_t>(scroll_bar_->Value()));
        number_view_->DrawView();
        ClearEvent(event);
    }
}

void SongLoopPane::SetState(uint16_t flag, bool enable) {
    Group::SetState(flag, enable);
    // The number's colour depends on the pane's focus, which LoopOrderView::Draw reads from its
    // owner.
    if (flag & tv::sfFocused) number_view_->DrawView();
}
