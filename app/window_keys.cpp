/*
 * Maps window keys to the desktop's own commands, so they take the same path as the frame's icons.
 */
#include "app/window_keys.h"

#include "platform/tv/commands.h"
#include "platform/tv/desktop.h"
#include "platform/tv/keys.h"
#include "platform/tv/window.h"

namespace {

uint16_t WindowCommand(uint16_t key_code) {
    if (key_code == tv::CtrlCodeForLetter('N')) return tv::cmNext;
    if (key_code == tv::CtrlCodeForLetter('P')) return tv::cmPrev;
    if (key_code == tv::CtrlCodeForLetter('W')) return tv::cmClose;
    return 0;
}

}  // namespace

void TranslateWindowKey(tv::Event& event, const tv::Desktop& desktop) {
    if (event.what != tv::evKeyDown) return;
    const uint16_t command = WindowCommand(event.key_down.key_code);
    if (command == 0) return;
    auto* window = dynamic_cast<tv::Window*>(desktop.Current());
    if (window == nullptr) {
        // The key is used up even without a window, so no other view sees it.
        event = tv::Event{};
        return;
    }
    // Only Close names its window.
    event = tv::Event::Command(command, command == tv::cmClose ? window : nullptr);
}
