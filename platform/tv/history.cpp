/*
 * Keeps recent input texts in numbered lists for the life of the process and offers them in a
 * pull-down list beside an input line. The control records the line's text when the line loses
 * focus, on cmRecordHistory and just before opening. Opening runs a modal window over a copy of
 * the list and writes the chosen text back to the line. Controls with the same number share one
 * list.
 */
#include "platform/tv/history.h"

#include <map>

#include "platform/tv/group.h"
#include "platform/tv/input_line.h"
#include "platform/tv/keys.h"
#include "platform/tv/list_viewer.h"
#include "platform/tv/scroll_bar.h"

namespace tv {
namespace {

std::map<uint8_t, std::vector<std::string>>& Lists() {
    static std::map<uint8_t, std::vector<std::string>> lists;
    return lists;
}

}  // namespace

void HistoryAdd(uint8_t id, std::string_view text) {
    if (text.empty()) return;
    std::vector<std::string>& list = Lists()[id];
    // Removing the equal entry first keeps the texts unique: adding "a" to b, a gives a, b.
    std::erase(list, std::string(text));
    list.insert(list.begin(), std::string(text));
    if (list.size() > History::kMaxEntries) list.resize(History::kMaxEntries);
}

std::vector<std::string> HistoryList(uint8_t id) {
    auto it = Lists().find(id);
    // Looks up with find, since [] would create an empty list for an unused number.
    return it == Lists().end() ? std::vector<std::string>{} : it->second;
}

void HistoryClearAll() {
    Lists().clear();
}

class HistoryViewer : public ListViewer {
  public:
    HistoryViewer(const Rect& r, ScrollBar* bar, const std::vector<std::string>& entries)
        : ListViewer(r, 1, bar), entries_(entries) {
        SetRange(static_cast<int>(entries_.size()));
    }
    std::string GetText(int item, int max_length) const override {
        return entries_[static_cast<size_t>(item)].substr(0, static_cast<size_t>(max_length));
    }
    const Palette& GetPalette() const override {
        static const Palette kPalette = {6, 6, 7, 6, 6};
        return kPalette;
    }

  private:
    // The window's own vector; it must not change while the viewer shows it, as the range was set
    // once from its size.
    const std::vector<std::string>& entries_;
};

History::History(const Rect& bounds, InputLine* link, uint8_t history_id)
    : View(bounds), link_(link), id_(history_id) {
    // The post-process phase gives this control the Down key that the focused input line left
    // unused.
    SetOptions(ofPostProcess, true);
}

const Palette& History::GetPalette() const {
    static const Palette kPalette = {22, 23};
    return kPalette;
}

void History::Draw() {
    DrawBuffer b;
    uint8_t sides = MapColor(2);
    b.MoveChar(0, 0xDE, sides, 1);        // ▐
    b.MoveChar(1, 0x19, MapColor(1), 1);  // ↓
    b.MoveChar(2, 0xDD, sides, 1);        // ▌
    WriteLine(0, 0, Size().x, 1, b);
}

void History::Open() {
    Group* owner = Owner();
    if (!owner || !link_) return;
    HistoryAdd(id_, link_->GetText());
    Rect link = link_->GetBounds();
    // The frame lies one cell outside the link, so the first list row covers the line: a link at
    // (10, 5)-(30, 6) gives (9, 4)-(31, 13), with 7 rows inside. The owner's inner area then cuts
    // it.
    Rect r(link.a.x - 1, link.a.y - 1, link.b.x + 1, link.b.y + 7);
    r = r.Intersect(owner->GetExtent().Grown(-1, -1));
    // Three rows are the frame and a single entry; anything smaller opens no window.
    if (r.Height() < 3 || r.Width() < 16) return;
    HistoryWindow window(r, id_);
    if (owner->ExecView(window) == cmOK) {
        link_->SetText(window.Selection());
        link_->Focus();
    }
}

void History::HandleEvent(Event& event) {
    View::HandleEvent(event);
    if (event.what == evMouseDown) {
        ClearEvent(event);
        Open();
    } else if (event.what == evKeyDown && event.key_down.key_code == kbDown && link_ &&
               link_->GetState(sfFocused)) {
        ClearEvent(event);
        Open();
    } else if (event.what == evBroadcast && link_ &&
               ((event.message.command == cmReleasedFocus && event.message.info_ptr == link_) ||
                event.message.command == cmRecordHistory)) {
        // The broadcast is not cleared, so other history controls can record their lines too.
        HistoryAdd(id_, link_->GetText());
    }
}

HistoryWindow::HistoryWindow(const Rect& bounds, uint8_t history_id)
    : Window(bounds, "", wnNoNumber), entries_(HistoryList(history_id)) {
    SetFlags(wfClose);
    Rect inner = GetExtent().Grown(-1, -1);
    auto* bar =
        Insert(std::make_unique<ScrollBar>(Rect(inner.b.x, inner.a.y, inner.b.x + 1, inner.b.y)));
    viewer_ = Insert(std::make_unique<HistoryViewer>(inner, bar, entries_));
}

const Palette& HistoryWindow::GetPalette() const {
    static const Palette kPalette = {19, 19, 21, 24, 25, 19, 20};
    return kPalette;
}

std::string HistoryWindow::Selection() const {
    int i = viewer_->Focused();
    return i >= 0 && i < static_cast<int>(entries_.size()) ? entries_[static_cast<size_t>(i)]
                                                           : std::string();
}

void HistoryWindow::HandleEvent(Event& event) {
    // A click outside closes the list and is used up here, before the base class sees it.
    if (event.what == evMouseDown && !MouseInView(event.mouse.where)) {
        EndModal(cmCancel);
        ClearEvent(event);
        return;
    }
    Window::HandleEvent(event);
    if (event.what == evKeyDown && event.key_down.key_code == kbEsc) {
        EndModal(cmCancel);
        ClearEvent(event);
    } else if (event.what == evBroadcast && event.message.command == cmListItemSelected) {
        // With no entries Selection is empty, and cmOK would make Open overwrite the line with it.
        EndModal(entries_.empty() ? cmCancel : cmOK);
        ClearEvent(event);
    } else if (event.what == evCommand && event.message.command == cmCancel) {
        EndModal(cmCancel);
        ClearEvent(event);
    }
}

}  // namespace tv
