/*
 * Shows one topic of a help file in a framed, scrollable window and lets the user walk its
 * cross-references. Keys, clicks and scroll bar broadcasts reach the viewer, which turns them into
 * a new top line, a new selected reference or a new topic; SetTop clamps the top line and keeps
 * the scroll bar in step. The viewer holds a reference to the HelpFile and a topic pointer
 * obtained from it, so the file must outlive the window. The window adds the frame, the scroll bar
 * and the end of a modal run.
 */
#include "platform/tv/help_window.h"

#include "platform/tv/application.h"
#include "platform/tv/desktop.h"
#include "platform/tv/keys.h"
#include "platform/tv/scroll_bar.h"

namespace tv {
namespace {

constexpr const char* kNoHelp = "No help available in this context.";

// Wide enough for the file's longest line (frame, margin, line, margin, frame), at least 64
// columns, at most the desktop.
Rect HelpBounds(const HelpFile& file) {
    // Used when there is no application or desktop; a file of short lines then gets 64 x 20 at (8,
    // 1).
    Point room{80, 23};
    if (Application* app = Application::Current(); app && app->GetDesktop()) {
        room = app->GetDesktop()->Size();
    }
    int longest = 0;
    for (const HelpTopic& topic : file.Topics()) {
        for (const std::string& line : topic.lines) {
            longest = std::max(longest, static_cast<int>(line.size()));
        }
    }
    // The desktop's width wins over the minimum: a longest line of 76 asks for 80 columns, but a
    // desktop of 60 gives 60.
    int w = std::min(room.x, std::max(64, longest + 4));
    int h = std::min(room.y, 20);
    return {(room.x - w) / 2, (room.y - h) / 2, (room.x - w) / 2 + w, (room.y - h) / 2 + h};
}

}  // namespace

HelpViewer::HelpViewer(const Rect& bounds, const HelpFile& file, uint16_t context, ScrollBar* bar)
    : View(bounds), file_(file), bar_(bar) {
    SetOptions(ofSelectable | ofFirstClick, true);
    SetGrowMode(gfGrowHiX | gfGrowHiY);
    SwitchTopic(context);
}

const Palette& HelpViewer::GetPalette() const {
    // Positions in HelpWindow's palette: colour 2 is its entry 7, which is application entry 134.
    static const Palette kPalette = {6, 7, 8};
    return kPalette;
}

int HelpViewer::LineCount() const {
    // Without a topic there is still one line, the notice that Draw shows.
    return topic_ ? static_cast<int>(topic_->lines.size()) : 1;
}

void HelpViewer::SwitchTopic(uint16_t number) {
    topic_ = file_.Topic(number);
    selected_ = topic_ && !topic_->refs.empty() ? 0 : -1;
    // No real top line is -1, so SetTop(0) sees a change and redraws even if the old topic was at
    // its top too.
    top_ = -1;
    SetTop(0);
}

void HelpViewer::SetTop(int top) {
    // A topic of 21 lines in 18 rows scrolls to 3 at most; one that fits gives 0.
    int max_top = std::max(LineCount() - Size().y, 0);
    top = std::clamp(top, 0, max_top);
    bool changed = top != top_;
    // Stored before the bar is told, so a cmScrollBarChanged for this value finds the two equal
    // and HandleEvent does not scroll again.
    top_ = top;
    if (bar_) bar_->SetParams(top_, 0, max_top, std::max(Size().y - 1, 1), 1);
    if (changed) DrawView();
}

void HelpViewer::ChangeBounds(const Rect& bounds) {
    View::ChangeBounds(bounds);
    // A taller view lowers the largest top line: 21 lines at top 3 move to top 1 when the height
    // grows from 18 to 20.
    SetTop(top_);
}

void HelpViewer::SelectRef(int index) {
    if (!topic_ || topic_->refs.empty()) return;
    int n = static_cast<int>(topic_->refs.size());
    // Wraps at both ends; adding n keeps the remainder from being negative. With 3 references, 3
    // gives 0 and -1 gives 2.
    selected_ = (index % n + n) % n;
    int line = topic_->refs[static_cast<size_t>(selected_)].line;
    if (line < top_) {
        SetTop(line);
    } else if (line >= top_ + Size().y) {
        SetTop(line - Size().y + 1);
    }
    DrawView();
}

void HelpViewer::Follow() {
    if (!topic_ || selected_ < 0) return;
    // Pushed even when the target turns out not to exist, so Backspace leads back from the notice.
    back_.push_back(topic_->number);
    SwitchTopic(topic_->refs[static_cast<size_t>(selected_)].target);
    DrawView();
}

void HelpViewer::Draw() {
    uint8_t normal = MapColor(1);
    uint8_t ref_attr = MapColor(2);
    uint8_t selected_attr = MapColor(3);
    for (int y = 0; y < Size().y; ++y) {
        DrawBuffer b;
        b.MoveChar(0, ' ', normal, Size().x);
        int index = top_ + y;
        if (!topic_) {
            if (index == 0) b.MoveStr(1, kNoHelp, normal);
        } else if (index < static_cast<int>(topic_->lines.size())) {
            b.MoveStr(1, topic_->lines[static_cast<size_t>(index)], normal);
            for (size_t i = 0; i < topic_->refs.size(); ++i) {
                const HelpCrossRef& r = topic_->refs[i];
                if (r.line != index) continue;
                uint8_t attr = static_cast<int>(i) == selected_ ? selected_attr : ref_attr;
                // Column 0 of the view is the margin, so text column c is painted at c + 1; the
                // click test in HandleEvent takes off the same 1.
                for (int k = 0; k < r.length; ++k) b.PutAttribute(1 + r.column + k, attr);
            }
        }
        WriteLine(0, y, Size().x, 1, b);
    }
}

void HelpViewer::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (event.what == evMouseDown) {
        Point m = MakeLocal(event.mouse.where);
        int line = top_ + m.y;
        int column = m.x - 1;
        if (topic_) {
            for (size_t i = 0; i < topic_->refs.size(); ++i) {
                const HelpCrossRef& r = topic_->refs[i];
                if (r.line == line && column >= r.column && column < r.column + r.length) {
                    selected_ = static_cast<int>(i);
                    Follow();
                    // Follow has replaced topic_, possibly with null, so the loop must not touch
                    // its references again.
                    break;
                }
            }
        }
        ClearEvent(event);
    } else if (event.what == evKeyDown) {
        int h = Size().y;
        switch (event.key_down.key_code) {
            case kbUp:
                SetTop(top_ - 1);
                break;
            case kbDown:
                SetTop(top_ + 1);
                break;
            case kbPgUp:
                SetTop(top_ - h);
                break;
            case kbPgDn:
                SetTop(top_ + h);
                break;
            case kbHome:
            case kbCtrlPgUp:
                SetTop(0);
                break;
            case kbEnd:
            case kbCtrlPgDn:
                // Past the end; SetTop clamps it to the last full page.
                SetTop(LineCount());
                break;
            case kbTab:
                SelectRef(selected_ + 1);
                break;
            case kbShiftTab:
                SelectRef(selected_ - 1);
                break;
            case kbEnter:
                Follow();
                break;
            case kbBack:
                if (!back_.empty()) {
                    uint16_t previous = back_.back();
                    back_.pop_back();
                    SwitchTopic(previous);
                    DrawView();
                }
                break;
            default:
                // An unused key stays uncleared, which lets HelpWindow see Esc after the viewer.
                return;
        }
        ClearEvent(event);
    } else if (event.what == evBroadcast && event.message.command == cmScrollBarChanged &&
               event.message.info_ptr == bar_ && bar_->Value() != top_) {
        SetTop(bar_->Value());
    }
}

HelpWindow::HelpWindow(const HelpFile& file, uint16_t context)
    : Window(HelpBounds(file), "Help", wnNoNumber) {
    SetFlags(wfMove | wfGrow | wfClose | wfZoom);
    ScrollBar* bar = StandardScrollBar(*this, true);
    Rect inner = GetExtent().Grown(-1, -1);
    viewer_ = Insert(std::make_unique<HelpViewer>(inner, file, context, bar));
}

const Palette& HelpWindow::GetPalette() const {
    static const Palette kPalette = {128, 129, 130, 131, 132, 133, 134, 135};
    return kPalette;
}

void HelpWindow::HandleEvent(Event& event) {
    Window::HandleEvent(event);
    // Esc and cmCancel end a modal run; in a window that is not modal they stay in the event.
    bool modal = GetState(sfModal);
    if (event.what == evKeyDown && event.key_down.key_code == kbEsc && modal) {
        EndModal(cmCancel);
        ClearEvent(event);
    } else if (event.what == evCommand && event.message.command == cmCancel && modal) {
        EndModal(cmCancel);
        ClearEvent(event);
    }
}

}  // namespace tv
