/*
 * Offers four check boxes and a default button in a modal box, and turns the ticked boxes into a
 * bit mask of the slot parts to paste.
 */
#include "editor/component_paste_dialog.h"

#include <memory>

#include "platform/tv/button.h"
#include "platform/tv/cluster.h"
#include "platform/tv/commands.h"
#include "ui/window_surface.h"

ComponentPasteDialog::ComponentPasteDialog()
    : Dialog(tv::Rect(20, 5, 50, 15), "=Component Paste=") {
    parts_ = Insert(std::make_unique<tv::CheckBoxes>(
        tv::Rect(5, 2, 25, 6), std::vector<std::string>{"Paste ~S~amples", "Paste ~N~otes",
                                                        "Paste ~V~olumes", "Paste ~C~ommands"}));
    Insert(std::make_unique<tv::Button>(tv::Rect(5, 7, 25, 9), "P~aste", tv::cmOK, tv::bfDefault));
}

// Ticking samples and volumes, boxes 0 and 2, gives 1 + 4 = 5; the mask keeps just the four boxes'
// bits.
uint8_t ComponentPasteDialog::Parts() const {
    // The boxes' bits are in the order of the parts' bits.
    return static_cast<uint8_t>(parts_->Value() & 0x0F);
}

uint8_t RunComponentPasteDialog() {
    ComponentPasteDialog dialog;
    Surface().RunDialog(dialog);
    return dialog.Parts();
}
