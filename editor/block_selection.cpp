/*
 * Two routes set the corners of the block. A Shift extension fixes the start in Begin and then
 * clamps the end against it, while SetStart and SetEnd place each corner freely and leave it to
 * ShowWhenOrdered to decide whether the pair can be shown.
 */
#include "editor/block_selection.h"

#include <algorithm>

void BlockSelection::Begin(int channel, int row) {
    if (extending_) return;
    extending_ = true;
    shown_ = true;
    corners_ = {channel, row, channel, row};
}

void BlockSelection::ExtendToChannel(int channel) {
    // With the start at channel 3, a request for channel 1 gives max(3, 1) = 3: the block narrows
    // to one channel and never turns inside out.
    corners_.last_channel = std::max(corners_.first_channel, channel);
}

void BlockSelection::ExtendToRow(int row) {
    corners_.last_row = std::max(corners_.first_row, row);
}

void BlockSelection::Show(const SlotBlock& block, bool extending) {
    corners_ = block;
    extending_ = extending;
    shown_ = true;
}

void BlockSelection::Clear() {
    extending_ = false;
    shown_ = false;
}

void BlockSelection::SetStart(int channel, int row) {
    corners_.first_channel = channel;
    corners_.first_row = row;
    ShowWhenOrdered();
}

void BlockSelection::SetEnd(int channel, int row) {
    corners_.last_channel = channel;
    corners_.last_row = row;
    ShowWhenOrdered();
}

void BlockSelection::ShowWhenOrdered() {
    const bool ordered =
        corners_.last_channel >= corners_.first_channel && corners_.last_row >= corners_.first_row;
    extending_ = ordered;
    shown_ = ordered;
}

bool BlockSelection::Contains(int row, int channel) const {
    return shown_ && channel >= corners_.first_channel && channel <= corners_.last_channel &&
           row >= corners_.first_row && row <= corners_.last_row;
}
