#pragma once
// The song message editor: three input lines of 36 characters over the Song's message. It has
// no buttons; Esc and the close icon both keep the edits.
#include <array>

#include "platform/tv/dialog.h"

namespace tv {
class InputLine;
}

class SongMessageDialog : public tv::Dialog {
  public:
    SongMessageDialog();

    // Line k (0..2) starts as the 36 stored bytes of message line k.
    const std::array<tv::InputLine*, 3>& Lines() const { return lines_; }

  private:
    std::array<tv::InputLine*, 3> lines_{};
};

// Marks the Song modified (opening the editor counts as a change), runs the dialog modally on
// the desktop and stores the three lines back, 36 bytes each: a shortened line is filled with
// zero bytes.
void EditSongMessage();
