/*
 * Implements what all views share: placement, drawing, colour mapping, state and event flow. Cells
 * a view writes are clipped to it in Emit and handed from owner to owner until they reach the top
 * view's buffer; colours, coordinates and requests for events climb the same owner chain. Changes
 * of bounds or visibility redraw through the owner, since they can uncover what lies behind.
 * Destroyed views wait in a shared list until FlushDestroyed, so a handler can finish on a live
 * object.
 */
#include "platform/tv/view.h"

#include <climits>
#include <vector>

#include "platform/tv/group.h"
#include "platform/tv/keys.h"
#include "platform/tv/screen_buffer.h"

namespace tv {
namespace {

// Holds the views that Destroy removed from their owners; it owns them until FlushDestroyed.
std::vector<std::unique_ptr<View>>& Graveyard() {
    static std::vector<std::unique_ptr<View>> graveyard;
    return graveyard;
}

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

View::View(const Rect& bounds) : origin_(bounds.a), size_(bounds.b - bounds.a) {}

View::~View() {
    if (owner_) {
        std::unique_ptr<View> self = owner_->Remove(this);
        (void)self.release();  // a group never deletes a view that is being destroyed
    }
}

// Only the bottom-right corner gives way to the size limits; the requested origin is kept. Bounds
// that come out unchanged cause no redraw.
void View::Locate(Rect bounds) {
    Point min;
    Point max;
    SizeLimits(min, max);
    bounds.b.x = bounds.a.x + Clamp(bounds.Width(), min.x, max.x);
    bounds.b.y = bounds.a.y + Clamp(bounds.Height(), min.y, max.y);
    if (bounds == GetBounds()) return;
    ChangeBounds(bounds);
    // A move uncovers cells of the views behind, so the whole owner is drawn again. For a hidden
    // view the other branch draws nothing.
    if (owner_ && GetState(sfVisible)) {
        owner_->DrawView();
    } else {
        DrawView();
    }
}

void View::MoveTo(int x, int y) {
    Locate({{x, y}, Point{x, y} + size_});
}

void View::GrowTo(int width, int height) {
    Locate({origin_, origin_ + Point{width, height}});
}

void View::ChangeBounds(const Rect& bounds) {
    origin_ = bounds.a;
    size_ = bounds.b - bounds.a;
}

// `delta` is the change of the owner's size. With delta.x = 5, columns 0 to 20 become 0 to 25 with
// gfGrowHiX alone, and 5 to 25 when gfGrowLoX is set too.
void View::CalcBounds(Rect& bounds, Point delta) const {
    bounds = GetBounds();
    if (grow_mode_ & gfGrowLoX) bounds.a.x += delta.x;
    if (grow_mode_ & gfGrowHiX) bounds.b.x += delta.x;
    if (grow_mode_ & gfGrowLoY) bounds.a.y += delta.y;
    if (grow_mode_ & gfGrowHiY) bounds.b.y += delta.y;
    Point min;
    Point max;
    SizeLimits(min, max);
    bounds.b.x = bounds.a.x + Clamp(bounds.Width(), min.x, max.x);
    bounds.b.y = bounds.a.y + Clamp(bounds.Height(), min.y, max.y);
}

void View::SizeLimits(Point& min, Point& max) const {
    min = {0, 0};
    // Half of INT_MAX leaves room to add an origin to the size without overflow.
    max = owner_ ? owner_->Size() : Point{INT_MAX / 2, INT_MAX / 2};
}

// Adds the origin of each view up to the top: (0, 0) in a view at (1, 1) of a window at (5, 3) is
// (6, 4) in the window's owner.
Point View::MakeGlobal(Point local) const {
    for (const View* v = this; v; v = v->owner_) local = local + v->origin_;
    return local;
}

Point View::MakeLocal(Point global) const {
    for (const View* v = this; v; v = v->owner_) global = global - v->origin_;
    return global;
}

bool View::MouseInView(Point global) const {
    return GetExtent().Contains(MakeLocal(global));
}

void View::Draw() {
    for (int y = 0; y < size_.y; ++y) WriteChar(0, y, ' ', 1, size_.x);
}

void View::DrawView() {
    if (Exposed()) Draw();
}

// Needs a non-empty size, sfVisible on the whole owner chain and a buffer at the top. Views in
// front are not considered here; their cells are left out later, as the writes pass through the
// owners.
bool View::Exposed() const {
    if (size_.x <= 0 || size_.y <= 0) return false;
    const View* v = this;
    for (; v->owner_; v = v->owner_) {
        if (!v->GetState(sfVisible)) return false;
    }
    return v->GetState(sfVisible) && const_cast<View*>(v)->OwnBuffer() != nullptr;
}

void View::WriteChar(int x, int y, uint8_t ch, uint8_t color, int count) {
    // A negative count would turn into a huge size_t in the next line.
    if (count <= 0) return;
    std::vector<Cell> cells(static_cast<size_t>(count), Cell{ch, MapColor(color)});
    Emit(y, x, x + count, cells.data());
}

// One byte makes one cell, so the text is taken as single-byte characters.
void View::WriteStr(int x, int y, std::string_view text, uint8_t color) {
    uint8_t attr = MapColor(color);
    std::vector<Cell> cells;
    cells.reserve(text.size());
    for (char c : text) cells.push_back({static_cast<uint8_t>(c), attr});
    Emit(y, x, x + static_cast<int>(cells.size()), cells.data());
}

// Every row gets the same cells; the width is cut so that reading stays inside the DrawBuffer.
void View::WriteLine(int x, int y, int width, int height, const DrawBuffer& buffer) {
    width = std::min(width, DrawBuffer::kMaxWidth);
    for (int row = y; row < y + height; ++row) Emit(row, x, x + width, buffer.Data());
}

void View::WriteCells(int x, int y, const Cell* cells, int count) {
    Emit(y, x, x + count, cells);
}

void View::Emit(int y, int x0, int x1, const Cell* cells) {
    if (!GetState(sfVisible) || y < 0 || y >= size_.y) return;
    if (x0 < 0) {
        // Skips the cells left of the view: with x0 = -3 and x1 = 5, column 0 receives cells[3].
        cells += -x0;
        x0 = 0;
    }
    x1 = std::min(x1, size_.x);
    if (x0 >= x1) return;
    if (!owner_) {
        if (ScreenBuffer* buffer = OwnBuffer()) buffer->Put(x0, y, cells, x1 - x0);
        return;
    }
    // From here the coordinates are the owner's, which goes on with the clipping on its own level.
    owner_->EmitFromChild(this, y + origin_.y, x0 + origin_.x, x1 + origin_.x, cells);
}

const Palette& View::GetPalette() const {
    static const Palette kNone;
    return kNone;
}

// Each non-empty palette on the way up translates the index once, and the top one yields the
// attribute. Index 6 in a blue window becomes 13, which then selects entry 13 of the application's
// palette. A 0 at any stage gives kErrorAttr.
uint8_t View::MapColor(uint8_t index) const {
    if (index == 0) return kErrorAttr;
    uint8_t color = index;
    for (const View* v = this; v; v = v->owner_) {
        const Palette& palette = v->GetPalette();
        if (palette.Empty()) continue;
        color = palette[color];
        if (color == 0) return kErrorAttr;
    }
    return color;
}

uint16_t View::GetColor(uint16_t indices) const {
    uint16_t low = MapColor(static_cast<uint8_t>(indices & 0xFF));
    // A high byte of 0 means no second colour and stays 0, while a low byte of 0 maps to
    // kErrorAttr.
    uint16_t high = (indices >> 8) != 0 ? MapColor(static_cast<uint8_t>(indices >> 8)) : 0;
    return static_cast<uint16_t>(high << 8 | low);
}

void View::SetCursor(int x, int y) {
    cursor_ = {x, y};
}

bool View::CellExposed(Point local) const {
    if (!GetState(sfVisible) || !GetExtent().Contains(local)) return false;
    if (!owner_) return const_cast<View*>(this)->OwnBuffer() != nullptr;
    return owner_->PointExposedFromChild(this, local + origin_);
}

// The bits change first, so the drawing and the messages below already see the new state. Without
// an owner nothing else happens.
void View::SetState(uint16_t flag, bool enable) {
    if (enable) {
        state_ |= flag;
    } else {
        state_ &= static_cast<uint16_t>(~flag);
    }
    if (!owner_) return;
    if (flag & sfVisible) {
        if (enable) {
            DrawView();
        } else {
            // A hidden view can't draw itself away; the owner paints what was behind it.
            owner_->DrawView();
        }
        if (options_ & ofSelectable) {
            // A hidden view must not stay current, so the owner chooses again.
            if (!enable && owner_->Current() == this) owner_->ResetCurrent();
        }
    }
    if (flag & sfFocused) {
        Message(owner_, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
    }
}

void View::SetOptions(uint16_t bits, bool enable) {
    if (enable) {
        options_ |= bits;
    } else {
        options_ &= static_cast<uint16_t>(~bits);
    }
}

// SetState draws even if the flag was already set, so Show and Hide test it first.
void View::Show() {
    if (!GetState(sfVisible)) SetState(sfVisible, true);
}

void View::Hide() {
    if (GetState(sfVisible)) SetState(sfVisible, false);
}

void View::Select() {
    if (!(options_ & ofSelectable)) return;
    if (options_ & ofTopSelect) MakeFirst();
    if (owner_) owner_->SetCurrent(this);
}

// The recursion goes to the top first, so owners are selected before the views inside them.
void View::Focus() {
    if (owner_) owner_->Focus();
    Select();
}

// The last child is the front one. The list holds plain pointers, so erasing an entry deletes
// nothing; a view not found or already in front is left alone.
void View::MakeFirst() {
    if (!owner_) return;
    auto& list = owner_->children_;
    size_t i = owner_->IndexOf(this);
    if (i >= list.size() || i + 1 == list.size()) return;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    list.push_back(this);
    DrawView();
}

View* View::TopLevel() {
    View* v = this;
    while (v->owner_) v = v->owner_;
    return v;
}

void View::HandleEvent(Event& event) {
    if (event.what != evMouseDown) return;
    if (!GetState(sfSelected) && !GetState(sfDisabled) && (options_ & ofSelectable)) {
        Select();
        // Without ofFirstClick the click only selects and is used up.
        if (!(options_ & ofFirstClick)) ClearEvent(event);
    }
}

void View::GetEvent(Event& event) {
    if (owner_) {
        owner_->GetEvent(event);
        return;
    }
    // The chain no longer reaches the application (the view running modally, or an owner of
    // it, was taken out): no event can come, so the modal view is cancelled like at the end
    // of the input.
    event = Event::Key(kbEsc);
    View* top = TopView();
    // Only a modal view on this detached chain is ended; one running elsewhere goes on.
    if (top && top->TopLevel() == this) top->EndModal(cmCancel);
}

void View::PutEvent(const Event& event) {
    if (owner_) owner_->PutEvent(event);
}

void View::ClearEvent(Event& event) {
    event.what = evNothing;
    event.message.info_ptr = this;
}

// Events outside the mask are dropped while waiting. Ending on a key also stops a drag when
// GetEvent can deliver nothing but its Esc.
bool View::MouseEvent(Event& event, uint16_t mask) {
    do {
        GetEvent(event);
        if (event.what == evKeyDown) return false;
    } while (!(event.what & (mask | evMouseUp)));
    return event.what != evMouseUp;
}

void View::DragView(Event& event, uint8_t mode, Rect limits, Point min, Point max) {
    if (!owner_) return;
    SetState(sfDragging, true);
    Point start = owner_->MakeLocal(event.mouse.where);
    // The distance between mouse and origin (or size) stays fixed, so the grabbed cell follows the
    // mouse. Grabbing a view at (5, 3) at (15, 3) gives (-10, 0); the mouse at (25, 7) then puts
    // the origin at (15, 7).
    Point offset = (mode & dmDragMove) ? origin_ - start : size_ - start;
    do {
        Point m = owner_->MakeLocal(event.mouse.where);
        Rect r;
        if (mode & dmDragMove) {
            Point o = m + offset;
            if (mode & dmLimitLoX) o.x = std::max(o.x, limits.a.x);
            if (mode & dmLimitLoY) o.y = std::max(o.y, limits.a.y);
            if (mode & dmLimitHiX) o.x = std::min(o.x, limits.b.x - size_.x);
            if (mode & dmLimitHiY) o.y = std::min(o.y, limits.b.y - size_.y);
            // Keep at least one cell of the view inside the limits.
            o.x = Clamp(o.x, limits.a.x - size_.x + 1, limits.b.x - 1);
            o.y = Clamp(o.y, limits.a.y - size_.y + 1, limits.b.y - 1);
            r = {o, o + size_};
        } else {
            // A 30 x 10 view at (5, 3) held at (34, 12) has offset (-4, -2), so the mouse at (28,
            // 10) makes it 24 x 8.
            Point s = m + offset;
            s.x = Clamp(s.x, min.x, max.x);
            s.y = Clamp(s.y, min.y, max.y);
            if (mode & dmLimitHiX) s.x = std::min(s.x, limits.b.x - origin_.x);
            if (mode & dmLimitHiY) s.y = std::min(s.y, limits.b.y - origin_.y);
            r = {origin_, origin_ + s};
        }
        Locate(r);
    } while (MouseEvent(event, evMouseMove));
    SetState(sfDragging, false);
}

bool View::Valid(uint16_t) {
    return true;
}

uint16_t View::Execute() {
    return cmCancel;
}

void View::EndModal(uint16_t command) {
    View* top = TopView();
    // The test against this keeps the call from recursing for ever when this view is itself the
    // modal one.
    if (top && top != this) top->EndModal(command);
}

// top_view_ is shared by all views and wins over the owner chain; the result is null if neither
// gives a modal view.
View* View::TopView() {
    if (top_view_) return top_view_;
    View* p = this;
    while (p && !p->GetState(sfModal)) p = p->owner_;
    return p;
}

uint16_t View::GetHelpCtx() {
    return GetState(sfDragging) ? hcDragging : help_ctx_;
}

// The handler runs before this returns, without the event queue. ClearEvent replaces info_ptr with
// the clearing view, which is how the result is found.
View* Message(View* receiver, uint16_t what, uint16_t command, void* info) {
    if (!receiver) return nullptr;
    Event event;
    event.what = what;
    event.message.command = command;
    event.message.info_ptr = info;
    receiver->HandleEvent(event);
    return event.what == evNothing ? static_cast<View*>(event.message.info_ptr) : nullptr;
}

void Destroy(View* view) {
    if (!view || !view->Owner()) return;
    std::unique_ptr<View> owned = view->Owner()->Remove(view);
    // Remove returns an empty pointer for a view the owner did not own; its deletion is left to
    // others.
    if (owned) Graveyard().push_back(std::move(owned));
}

void FlushDestroyed() {
    // A destructor may call Destroy again. Swapping the list out first keeps it from changing
    // during deletion, and the loop picks up the additions.
    while (!Graveyard().empty()) {
        std::vector<std::unique_ptr<View>> dead;
        dead.swap(Graveyard());
    }
}

}  // namespace tv
