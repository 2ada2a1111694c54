#pragma once
// The desktop's window keys: Ctrl+N and Ctrl+P make the next and the previous window current,
// Ctrl+W closes the current one as its close icon does. They act whatever the windows' sizes,
// so a zoomed editor can be left.
#include "platform/tv/event.h"

namespace tv {
class Desktop;
}

// Turns a window key into the command it stands for, addressed as the frame's icons address
// theirs; a window key with no window to act on becomes no event. Other events stay.
void TranslateWindowKey(tv::Event& event, const tv::Desktop& desktop);
