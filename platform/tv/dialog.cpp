/*
 * Gives a window the dialog colours and turns keys and commands into an answer. The window and its
 * views see each event first, so only keys they leave count here. Esc is queued as cmCancel, which
 * comes back as a command and takes the same path as a button's command to EndModal.
 */
#include "platform/tv/dialog.h"

#include <vector>

#include "platform/tv/keys.h"

namespace tv {
namespace {

// Entry k maps to first + k - 1 in the application palette: with first = 32, entry 2 gives 33 and
// entry 32 gives 63.
Palette DialogPalette(int first) {
    std::vector<uint8_t> entries;
    for (int i = 0; i < 32; ++i) entries.push_back(static_cast<uint8_t>(first + i));
    return Palette(std::move(entries));
}

}  // namespace

Dialog::Dialog(const Rect& bounds, std::string title)
    : Window(bounds, std::move(title), wnNoNumber) {
    SetFlags(wfMove | wfClose);
    SetPalette(dpGrayDialog);
}

const Palette& Dialog::GetPalette() const {
    static const Palette kGray = DialogPalette(32);
    static const Palette kBlue = DialogPalette(64);
    static const Palette kCyan = DialogPalette(96);
    switch (PaletteIndex()) {
        case dpBlueDialog:
            return kBlue;
        case dpCyanDialog:
            return kCyan;
        default:
            return kGray;
    }
}

void Dialog::HandleEvent(Event& event) {
    Window::HandleEvent(event);
    if (event.what == evKeyDown) {
        if (event.key_down.key_code == kbEsc) {
            ClearEvent(event);
            PutEvent(Event::Command(cmCancel));
        } else if (event.key_down.key_code == kbEnter) {
            // The most recently inserted default button answers.
            Event press = Event::Broadcast(cmDefault);
            std::vector<View*> list = Children();
            // Stops at the first view that clears the broadcast. If none does, Enter stays
            // uncleared for the caller.
            for (auto it = list.rbegin(); it != list.rend() && press.what != evNothing; ++it) {
                Deliver(*it, press);
            }
            if (press.what == evNothing) ClearEvent(event);
        }
    } else if (event.what == evCommand) {
        switch (event.message.command) {
            case cmOK:
            case cmCancel:
            case cmYes:
            case cmNo:
            case cmDiscard:
                // Outside a modal run the command is left in place for others to handle.
                if (GetState(sfModal)) {
                    EndModal(event.message.command);
                    ClearEvent(event);
                }
                break;
            default:
                break;
        }
    }
}

bool Dialog::Valid(uint16_t command) {
    // Cancelling skips the window's own check, so unfinished input cannot hold the dialog open.
    return command == cmCancel || Window::Valid(command);
}

}  // namespace tv
