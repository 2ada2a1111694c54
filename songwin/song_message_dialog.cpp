/*
 * Copies the Song's message into the three lines of a modal dialog, runs it, and writes the lines
 * back whichever command ended it.
 */
#include "songwin/song_message_dialog.h"

#include <memory>
#include <string>

#include "platform/tv/input_line.h"
#include "song/change_log.h"
#include "song/song.h"
#include "song/song_operations.h"
#include "ui/window_surface.h"

SongMessageDialog::SongMessageDialog() : Dialog(tv::Rect(21, 5, 63, 10), "Song Message Editor") {
    for (int k = 0; k < 3; ++k) {
        lines_[k] = Insert(
            std::make_unique<tv::InputLine>(tv::Rect(2, 1 + k, 40, 2 + k), kMessageLineBytes));
    }
}

void EditSongMessage() {
    MarkSongModified();
    auto dialog = std::make_unique<SongMessageDialog>();
    if (!dialog->Valid(tv::cmValid)) return;
    for (int k = 0; k < 3; ++k) {
        const auto first = Song().message.begin() + k * kMessageLineBytes;
        dialog->Lines()[k]->SetText(std::string(first, first + kMessageLineBytes));
    }
    Surface().RunDialog(*dialog);
    // Spans the three writes, so that edits to several lines make one undo step.
    const ChangeStep step(SongChange::kMessage);
    for (int k = 0; k < 3; ++k) SetMessageLine(k, dialog->Lines()[k]->GetText());
}
