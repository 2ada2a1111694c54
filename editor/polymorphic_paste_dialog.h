#pragma once
// The Polymorphic Paste dialog: the span of channels, the aspect (counted slots per channel)
// and the kinds of slots that are counted.
#include <cstdint>
#include <optional>

#include "platform/tv/dialog.h"

namespace tv {
class CheckBoxes;
class InputLine;
}  // namespace tv

struct PolymorphicChoice {
    int span_index = 0;    // 0..7: channels of the span - 1
    int aspect_index = 0;  // 0..31: counted slots per channel - 1
    uint8_t kinds = 0;     // kChooseNoteSlots | kChooseVolumeOnlySlots | kChooseNullSlots
};

class PolymorphicPasteDialog : public tv::Dialog {
  public:
    PolymorphicPasteDialog();
    PolymorphicChoice Choice() const;

  private:
    tv::InputLine* span_;
    tv::InputLine* aspect_;
    tv::CheckBoxes* kinds_;
};

// Runs the dialog modally on the desktop; the choice when it ended with OK.
std::optional<PolymorphicChoice> RunPolymorphicPasteDialog();
