// The view: a rectangle of the screen that draws itself and handles events.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/tv/cell.h"
#include "platform/tv/commands.h"
#include "platform/tv/draw_buffer.h"
#include "platform/tv/event.h"
#include "platform/tv/geometry.h"
#include "platform/tv/palette.h"

namespace tv {

class Group;
class ScreenBuffer;

// clang-format off
// State flags.
inline constexpr uint16_t sfVisible   = 0x0001;
inline constexpr uint16_t sfCursorVis = 0x0002;
inline constexpr uint16_t sfCursorIns = 0x0004;  // block cursor (overwrite mode)
inline constexpr uint16_t sfActive    = 0x0010;
inline constexpr uint16_t sfSelected  = 0x0020;
inline constexpr uint16_t sfFocused   = 0x0040;
inline constexpr uint16_t sfDragging  = 0x0080;
inline constexpr uint16_t sfDisabled  = 0x0100;
inline constexpr uint16_t sfModal     = 0x0200;

// Option flags.
inline constexpr uint16_t ofSelectable  = 0x0001;
inline constexpr uint16_t ofTopSelect   = 0x0002;  // selecting brings it to the front
inline constexpr uint16_t ofFirstClick  = 0x0004;  // the click that selects it is handled too
inline constexpr uint16_t ofPreProcess  = 0x0010;
inline constexpr uint16_t ofPostProcess = 0x0020;
inline constexpr uint16_t ofCenterX     = 0x0100;
inline constexpr uint16_t ofCenterY     = 0x0200;
inline constexpr uint16_t ofCentered    = ofCenterX | ofCenterY;

// Grow modes: which edges follow the owner's bottom-right corner when it is resized.
inline constexpr uint8_t gfGrowLoX = 0x01;
inline constexpr uint8_t gfGrowLoY = 0x02;
inline constexpr uint8_t gfGrowHiX = 0x04;
inline constexpr uint8_t gfGrowHiY = 0x08;
inline constexpr uint8_t gfGrowAll = 0x0F;

// Drag modes.
inline constexpr uint8_t dmDragMove = 0x01;
inline constexpr uint8_t dmDragGrow = 0x02;
inline constexpr uint8_t dmLimitLoX = 0x10;
inline constexpr uint8_t dmLimitLoY = 0x20;
inline constexpr uint8_t dmLimitHiX = 0x40;
inline constexpr uint8_t dmLimitHiY = 0x80;
inline constexpr uint8_t dmLimitAll = 0xF0;
// clang-format on

class View {
  public:
    explicit View(const Rect& bounds);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry: bounds in the owner's coordinates; the extent is (0, 0) - size.
    Rect GetBounds() const { return {origin_, origin_ + size_}; }
    Rect GetExtent() const { return {{0, 0}, size_}; }
    Point Origin() const { return origin_; }
    Point Size() const { return size_; }
    // Moves and resizes within the size limits and redraws what changed.
    void Locate(Rect bounds);
    void MoveTo(int x, int y);
    void GrowTo(int width, int height);
    // Sets the bounds without drawing; groups re-fit their children by grow mode.
    virtual void ChangeBounds(const Rect& bounds);
    virtual void CalcBounds(Rect& bounds, Point delta) const;
    virtual void SizeLimits(Point& min, Point& max) const;
    Point MakeGlobal(Point local) const;
    Point MakeLocal(Point global) const;
    bool MouseInView(Point global) const;
    uint8_t GrowMode() const { return grow_mode_; }
    void SetGrowMode(uint8_t mode) { grow_mode_ = mode; }
    uint8_t DragMode() const { return drag_mode_; }
    void SetDragMode(uint8_t mode) { drag_mode_ = mode; }

    // Drawing. Draw writes the whole view with the cell writers below; DrawView draws it when
    // it can be seen. Writes are clipped to the view, its owners and the views in front of it.
    virtual void Draw();
    void DrawView();
    bool Exposed() const;
    void WriteChar(int x, int y, uint8_t ch, uint8_t color, int count);
    void WriteStr(int x, int y, std::string_view text, uint8_t color);
    void WriteLine(int x, int y, int width, int height, const DrawBuffer& buffer);
    void WriteCells(int x, int y, const Cell* cells, int count);

    // Colours: an index of this view's palette, mapped through the owners' palettes to the
    // application's palette and an attribute.
    virtual const Palette& GetPalette() const;
    uint8_t MapColor(uint8_t index) const;
    // Two indices (low byte, high byte) to two attributes.
    uint16_t GetColor(uint16_t indices) const;

    // Hardware cursor, in the view's coordinates.
    void SetCursor(int x, int y);
    Point Cursor() const { return cursor_; }
    void ShowCursor() { SetState(sfCursorVis, true); }
    void HideCursor() { SetState(sfCursorVis, false); }
    void NormalCursor() { SetState(sfCursorIns, false); }
    void BlockCursor() { SetState(sfCursorIns, true); }
    // True when the cell at `local` is not covered by any other view.
    bool CellExposed(Point local) const;

    // State and options.
    bool GetState(uint16_t flags) const { return (state_ & flags) == flags; }
    virtual void SetState(uint16_t flag, bool enable);
    uint16_t Options() const { return options_; }
    void SetOptions(uint16_t bits, bool enable);
    uint16_t EventMask() const { return event_mask_; }
    void SetEventMask(uint16_t mask) { event_mask_ = mask; }
    void Show();
    void Hide();
    // Makes this the current view of its owner (if it is selectable).
    void Select();
    // Selects this view and every owner up to the top.
    void Focus();
    void MakeFirst();  // brings the view to the front of its owner
    Group* Owner() const { return owner_; }
    // The view without an owner at the top of this view's chain.
    View* TopLevel();

    // Events. GetEvent and PutEvent go up the owner chain to the application.
    virtual void HandleEvent(Event& event);
    virtual void GetEvent(Event& event);
    virtual void PutEvent(const Event& event);
    void ClearEvent(Event& event);
    // Waits for the next mouse event of `mask`; false when the button was released (or a key
    // was pressed) instead.
    bool MouseEvent(Event& event, uint16_t mask);
    // Moves or resizes the view while the mouse button stays down.
    void DragView(Event& event, uint8_t mode, Rect limits, Point min, Point max);

    virtual bool Valid(uint16_t command);
    // Runs the view modally; groups run an event loop until EndModal.
    virtual uint16_t Execute();
    virtual void EndModal(uint16_t command);
    // The innermost view being run modally.
    View* TopView();

    uint16_t HelpCtx() const { return help_ctx_; }
    void SetHelpCtx(uint16_t help_ctx) { help_ctx_ = help_ctx; }
    virtual uint16_t GetHelpCtx();

    // The screen buffer of a top-level view (the application); null elsewhere.
    virtual ScreenBuffer* OwnBuffer() { return nullptr; }

  protected:
    // Writes cells on line y of this view, columns [x0, x1); cells[0] is column x0.
    void Emit(int y, int x0, int x1, const Cell* cells);

  private:
    friend class Group;

    Group* owner_ = nullptr;
    Point origin_;
    Point size_;
    Point cursor_;
    uint16_t state_ = sfVisible;
    uint16_t options_ = 0;
    uint16_t event_mask_ = evMouseDown | evKeyDown | evCommand | evBroadcast;
    uint8_t grow_mode_ = 0;
    uint8_t drag_mode_ = dmLimitLoY;
    uint16_t help_ctx_ = hcNoContext;

    // The view being run by the innermost ExecView.
    inline static View* top_view_ = nullptr;
};

// Sends an event straight to `receiver`; returns the view that cleared it, or null.
View* Message(View* receiver, uint16_t what, uint16_t command, void* info);

// Removes the view from its owner and deletes it (if the owner owned it) once the event being
// handled is done, so a view may destroy itself from its own handler.
void Destroy(View* view);
// Deletes what Destroy set aside; the application's run loop calls it between events.
void FlushDestroyed();

}  // namespace tv
