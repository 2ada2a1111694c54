/*
 * Shows the items that belong to the current help context and turns a click or a key into the
 * chosen item's command. Update takes the context from the top view, CurrentItems picks the list
 * for it, and drawing, hit testing and key lookup all work from that list. Commands are not run
 * here but put back as events with PutEvent.
 */
#include "platform/tv/status_line.h"

namespace tv {

StatusLine::StatusLine(const Rect& bounds, std::vector<StatusDef> defs)
    : View(bounds), defs_(std::move(defs)) {
    SetGrowMode(gfGrowLoY | gfGrowHiX | gfGrowHiY);
    SetEventMask(EventMask() | evMouseUp | evMouseMove);
}

const Palette& StatusLine::GetPalette() const {
    static const Palette kPalette = {2, 3, 4, 5, 6, 7};
    return kPalette;
}

// The first definition whose range holds the context wins, so a narrow range must stand before a
// wider one that overlaps it. Null means that no range matches.
const std::vector<StatusItem>* StatusLine::CurrentItems() const {
    for (const StatusDef& def : defs_) {
        if (shown_ctx_ >= def.min && shown_ctx_ <= def.max) return &def.items;
    }
    return nullptr;
}

int StatusLine::ItemAt(Point local) const {
    const std::vector<StatusItem>* items = CurrentItems();
    if (!items || local.y != 0) return -1;
    int x = 0;
    for (size_t i = 0; i < items->size(); ++i) {
        // The 2 is the blank on each side of the text and must match the spacing in DrawSelected:
        // texts 5 and 4 cells long take columns 0..6 and 7..12.
        int len = CStrLen((*items)[i].text) + 2;
        if (local.x >= x && local.x < x + len) return static_cast<int>(i);
        x += len;
    }
    return -1;
}

void StatusLine::Draw() {
    DrawSelected(-1);
}

void StatusLine::DrawSelected(int selected) {
    DrawBuffer b;
    uint16_t normal = GetColor(0x0301);
    uint16_t highlight = GetColor(0x0604);
    b.MoveChar(0, ' ', static_cast<uint8_t>(normal & 0xFF), Size().x);
    if (const std::vector<StatusItem>* items = CurrentItems()) {
        int x = 0;
        for (size_t i = 0; i < items->size(); ++i) {
            const StatusItem& item = (*items)[i];
            int len = CStrLen(item.text);
            if (x + len + 2 > Size().x) break;
            uint16_t colors = static_cast<int>(i) == selected ? highlight : normal;
            b.MoveChar(x, ' ', static_cast<uint8_t>(colors & 0xFF), len + 2);
            b.MoveCStr(x + 1, item.text, colors);
            x += len + 2;
        }
    }
    WriteLine(0, 0, Size().x, 1, b);
}

void StatusLine::HandleEvent(Event& event) {
    const std::vector<StatusItem>* items = CurrentItems();
    if (!items) return;
    if (event.what == evMouseDown && event.mouse.buttons == mbLeftButton) {
        // Starting at -1 makes the first pass highlight the pressed item; later passes redraw only
        // when the pointer reaches another item.
        int selected = -1;
        do {
            int i = MouseInView(event.mouse.where) ? ItemAt(MakeLocal(event.mouse.where)) : -1;
            if (i != selected) {
                selected = i;
                DrawSelected(selected);
            }
        } while (MouseEvent(event, evMouseMove));
        if (event.what == evMouseUp) {
            // The loop body does not run for the release, so its position is looked up here;
            // letting go off the items gives -1 and no command.
            selected = MouseInView(event.mouse.where) ? ItemAt(MakeLocal(event.mouse.where)) : -1;
        }
        DrawSelected(-1);
        if (event.what == evMouseUp && selected >= 0) {
            PutEvent(Event::Command((*items)[static_cast<size_t>(selected)].command));
        }
        ClearEvent(event);
    } else if (event.what == evKeyDown) {
        for (const StatusItem& item : *items) {
            // A key code of 0 marks an item without a key, which must not match an event whose
            // code is 0.
            if (item.key_code != 0 && item.key_code == event.key_down.key_code) {
                ClearEvent(event);
                PutEvent(Event::Command(item.command));
                return;
            }
        }
    }
}

void StatusLine::Update() {
    View* top = TopView();
    uint16_t ctx = top ? top->GetHelpCtx() : hcNoContext;
    if (ctx != shown_ctx_) {
        shown_ctx_ = ctx;
        DrawView();
    }
}

}  // namespace tv
