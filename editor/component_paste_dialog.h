#pragma once
// The Component Paste dialog: which parts of the copied slots are pasted.
#include <cstdint>

#include "platform/tv/dialog.h"

namespace tv {
class CheckBoxes;
}

class ComponentPasteDialog : public tv::Dialog {
  public:
    ComponentPasteDialog();
    // kPasteSamples | kPasteNotes | kPasteVolumes | kPasteCommands
    uint8_t Parts() const;

  private:
    tv::CheckBoxes* parts_;
};

// Runs the dialog modally on the desktop; its boxes count however it was closed.
uint8_t RunComponentPasteDialog();
