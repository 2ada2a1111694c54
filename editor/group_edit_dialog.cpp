/*
 * Collects the settings of a group edit in one modal box: a short text, one radio button for its
 * meaning and three check boxes for the slots it applies to. Choice copies them out of the
 * controls, so the result outlives the dialog.
 */
#include "editor/group_edit_dialog.h"

#include <memory>

#include "platform/tv/button.h"
#include "platform/tv/cluster.h"
#include "platform/tv/commands.h"
#include "platform/tv/input_line.h"
#include "platform/tv/static_text.h"
#include "ui/window_surface.h"

GroupEditDialog::GroupEditDialog() : Dialog(tv::Rect(20, 4, 50, 20), "=Group Edit=") {
    Insert(std::make_unique<tv::StaticText>(tv::Rect(2, 2, 19, 3), "New Group Value: "));
    value_ = Insert(std::make_unique<tv::InputLine>(tv::Rect(19, 2, 23, 3), 2));
    what_ = Insert(std::make_unique<tv::RadioButtons>(
        tv::Rect(5, 4, 25, 7),
        std::vector<std::string>{"Paste ~S~amples", "Paste ~V~olumes", "Paste ~C~ommands"}));
    Insert(std::make_unique<tv::StaticText>(tv::Rect(2, 8, 20, 9), "(where applicable)"));
    kinds_ = Insert(std::make_unique<tv::CheckBoxes>(
        tv::Rect(5, 9, 25, 12),
        std::vector<std::string>{"Set Full Slots", "Set Volume Only Slots", "Set Null slots"}));
    Insert(std::make_unique<tv::Button>(tv::Rect(5, 13, 25, 15), "~O~k", tv::cmOK, tv::bfDefault));
}

GroupEditChoice GroupEditDialog::Choice() const {
    GroupEditChoice choice;
    choice.value = value_->GetText();
    // The cast relies on GroupPaste numbering its values in the order of the radio buttons;
    // reordering one list means reordering the other.
    choice.what = static_cast<GroupPaste>(what_->Value());
    // The boxes' bits are in the order of the kinds' bits.
    choice.kinds = static_cast<uint8_t>(kinds_->Value() & 0x07);
    // The text goes out unparsed, so turning it into a number is up to the caller.
    return choice;
}

GroupEditChoice RunGroupEditDialog() {
    GroupEditDialog dialog;
    Surface().RunDialog(dialog);
    return dialog.Choice();
}
