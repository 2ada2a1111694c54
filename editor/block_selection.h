#pragma once
// The block selection of a pattern editor: a start corner where it began and an end corner that
// follows the cursor, as absolute (channel, row), whether it is shown (highlighted, and what
// the block operations work on) and whether a Shift extension is in progress. Every operation
// that shows it keeps it ordered: start <= end in channel and row.
#include "editor/block_operations.h"

class BlockSelection {
  public:
    // Unless an extension is in progress, one starts: shown, both corners at (channel, row).
    void Begin(int channel, int row);
    // The end corner's channel or row := the given one, kept no left of and no above the start.
    void ExtendToChannel(int channel);
    void ExtendToRow(int row);
    // `block` becomes the shown selection; `extending` says whether the extension goes on.
    void Show(const SlotBlock& block, bool extending);
    // Ends the extension; the selection stays as it is shown.
    void EndExtension() { extending_ = false; }
    // Hides the selection and ends the extension.
    void Clear();
    // Slot Select Begining and End: one corner := (channel, row). When the corners then form a
    // rectangle the selection is shown and extending; otherwise it is hidden, its extension
    // ended, and the corner is kept for the other command.
    void SetStart(int channel, int row);
    void SetEnd(int channel, int row);

    // Shown, and (row, channel) lies inside it, bounds inclusive.
    bool Contains(int row, int channel) const;
    bool Shown() const { return shown_; }
    bool Extending() const { return extending_; }
    // The start corner is (first_channel, first_row), the end corner (last_channel, last_row).
    const SlotBlock& Corners() const { return corners_; }

  private:
    void ShowWhenOrdered();

    SlotBlock corners_;
    bool extending_ = false;
    bool shown_ = false;
};
