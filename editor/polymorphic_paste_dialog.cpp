/*
 * Builds the dialog's form and turns its typed counts and check boxes into a PolymorphicChoice.
 * RunPolymorphicPasteDialog shows it modally and reads Choice only after OK; any other ending
 * gives no value. Typed counts start at 1 but are returned as indices from 0, forced into range
 * rather than rejected.
 */
#include "editor/polymorphic_paste_dialog.h"

#include <algorithm>
#include <memory>

#include "base/text_helpers.h"
#include "platform/tv/button.h"
#include "platform/tv/cluster.h"
#include "platform/tv/commands.h"
#include "platform/tv/input_line.h"
#include "platform/tv/static_text.h"
#include "ui/window_surface.h"

namespace {

constexpr int kLastSpanIndex = 7;
constexpr int kLastAspectIndex = 31;

// A typed count as an index: its low 8 bits, less one when above 0, at most `last`.
int CountIndex(int32_t typed, int last) {
    // Only the low byte counts: 256 becomes 0 and gives index 0, while 300 becomes 44, then 43,
    // and is cut to 31 for the aspect.
    const int count = static_cast<uint8_t>(typed);
    return std::min(count > 0 ? count - 1 : 0, last);
}

}  // namespace

PolymorphicPasteDialog::PolymorphicPasteDialog()
    : Dialog(tv::Rect(20, 4, 50, 17), "=Polymorphic Paste=") {
    Insert(std::make_unique<tv::StaticText>(tv::Rect(2, 2, 16, 3), "  Span (1-8): "));
    Insert(std::make_unique<tv::StaticText>(tv::Rect(2, 3, 16, 4), "Aspect(1-32): "));
    // The dialog takes ownership of each control; the pointers kept here are for reading the
    // values later in Choice.
    span_ = Insert(std::make_unique<tv::InputLine>(tv::Rect(16, 2, 20, 3), 1));
    span_->SetText("2");
    aspect_ = Insert(std::make_unique<tv::InputLine>(tv::Rect(16, 3, 20, 4), 2));
    aspect_->SetText("1");
    Insert(std::make_unique<tv::StaticText>(tv::Rect(2, 5, 24, 6), "Change according to:"));
    // The order of the labels fixes the bits of Value(), so it must match the kind flags in
    // PolymorphicChoice.
    kinds_ = Insert(std::make_unique<tv::CheckBoxes>(
        tv::Rect(5, 6, 21, 9), std::vector<std::string>{"Full Slot", "Volume Slot", "Null slot"}));
    Insert(std::make_unique<tv::Button>(tv::Rect(2, 10, 12, 12), "~C~ancel", tv::cmCancel,
                                        tv::bfDefault));
    Insert(std::make_unique<tv::Button>(tv::Rect(18, 10, 28, 12), "~O~k", tv::cmOK, tv::bfDefault));
}

PolymorphicChoice PolymorphicPasteDialog::Choice() const {
    PolymorphicChoice choice;
    // The span is always decimal; the aspect follows Hex Display.
    choice.span_index = CountIndex(ParseDecimal(span_->GetText()), kLastSpanIndex);
    const std::string& aspect = aspect_->GetText();
    choice.aspect_index = CountIndex(ParseNumber(aspect), kLastAspectIndex);
    choice.kinds = static_cast<uint8_t>(kinds_->Value() & 0x07);
    return choice;
}

std::optional<PolymorphicChoice> RunPolymorphicPasteDialog() {
    PolymorphicPasteDialog dialog;
    if (Surface().RunDialog(dialog) != tv::cmOK) return std::nullopt;
    return dialog.Choice();
}
