#pragma once
// The Group Edit dialog: a value, what to paste it as, and which kinds of slots take it.
#include <string>

#include "editor/block_operations.h"
#include "platform/tv/dialog.h"

namespace tv {
class CheckBoxes;
class InputLine;
class RadioButtons;
}  // namespace tv

struct GroupEditChoice {
    std::string value;  // at most 2 characters, may be empty
    GroupPaste what = GroupPaste::kSamples;
    uint8_t kinds = 0;  // kChooseNoteSlots | kChooseVolumeOnlySlots | kChooseNullSlots
};

class GroupEditDialog : public tv::Dialog {
  public:
    GroupEditDialog();
    GroupEditChoice Choice() const;

  private:
    tv::InputLine* value_;
    tv::RadioButtons* what_;
    tv::CheckBoxes* kinds_;
};

// Runs the dialog modally on the desktop; its settings count however it was closed.
GroupEditChoice RunGroupEditDialog();
