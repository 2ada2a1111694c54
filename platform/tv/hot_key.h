// Hot keys of controls: Alt with the "~" letter from anywhere in the group, the plain letter
// when the focused control left the key unused (post-process phase).
#pragma once

#include <string_view>

#include "platform/tv/event.h"

namespace tv {

class View;

bool IsHotKeyEvent(const Event& event, std::string_view marked_text, const View& view);

}  // namespace tv
