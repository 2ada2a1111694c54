#pragma once
// A one-line text entry drawn right over the value being edited. The caller owns the text,
// runs the view modally in the group that owns those cells, destroys it and reads the text:
// "\xFF" means Esc, an empty text Enter without typing, anything else the typed characters.
#include <cstdint>
#include <string>

#include "platform/tv/view.h"

// The one character the text holds after Esc.
inline constexpr char kEntryCancelled = '\xFF';

// True for the text an entry left after Esc.
inline bool EntryCancelled(const std::string& text) {
    return text.size() == 1 && text[0] == kEntryCancelled;
}

class InlineEntryView : public tv::View {
  public:
    // `colour` is an index of the owner's palette; `text` must outlive the view.
    InlineEntryView(const tv::Rect& bounds, std::string& text, uint8_t max_length, uint8_t colour);

    // Takes keys until Esc, Enter or a full field; other events are swallowed.
    uint16_t Execute() override;

  private:
    void ClearField();
    void Redraw();

    std::string& text_;
    uint8_t max_length_;
    uint8_t colour_;
};
