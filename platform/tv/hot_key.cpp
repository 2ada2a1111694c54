/*
 * Tells whether a key press is the hot key marked in a control's text: its Alt code counts in any
 * phase, the plain letter just in the owner's post-process phase.
 */
#include "platform/tv/hot_key.h"

#include <cctype>

#include "platform/tv/draw_buffer.h"
#include "platform/tv/group.h"
#include "platform/tv/keys.h"

namespace tv {

bool IsHotKeyEvent(const Event& event, std::string_view marked_text, const View& view) {
    if (event.what != evKeyDown) return false;
    char hot = HotKey(marked_text);
    if (hot == 0) return false;
    uint16_t key = event.key_down.key_code;
    // A character without an Alt code gives 0, which must not match a key code of 0.
    if (AltCodeForChar(hot) != 0 && AltCodeForChar(hot) == key) return true;
    const Group* owner = view.Owner();
    bool post = owner && owner->CurrentPhase() == Phase::kPostProcess;
    uint8_t c = event.key_down.CharCode();
    return post && c != 0 && std::toupper(c) == static_cast<unsigned char>(hot);
}

}  // namespace tv
