// The application: the screen, the menu bar, the desktop and the status line, and the event
// loop. Every view reads its events through the application's GetEvent.
#pragma once

#include <deque>
#include <memory>

#include "platform/tv/display.h"
#include "platform/tv/group.h"
#include "platform/tv/palette.h"
#include "platform/tv/screen_buffer.h"

namespace tv {

class Desktop;
class Dialog;
class MenuBar;
class StatusLine;
class Window;

// Screen mode word: BIOS video mode in the low byte, the 8 x 8 font flag for 50 lines.
// clang-format off
inline constexpr uint16_t smBW80    = 0x0002;
inline constexpr uint16_t smCO80    = 0x0003;
inline constexpr uint16_t smMono    = 0x0007;
inline constexpr uint16_t smFont8x8 = 0x0100;
// clang-format on

class Application : public Group {
  public:
    // The display and input source must outlive the application. One application at a time;
    // it runs on one thread.
    Application(Display& display, InputSource& input);
    ~Application() override;

    // The application that is running (or null).
    static Application* Current();

    // Builds desktop, status line and menu bar through the Init functions. Call it once from
    // the constructor of the most-derived class, so that its overrides are the ones called;
    // Run calls it when nobody did.
    void Initialise();
    void Run();

    virtual std::unique_ptr<MenuBar> InitMenuBar(const Rect& bounds);
    virtual std::unique_ptr<StatusLine> InitStatusLine(const Rect& bounds);
    virtual std::unique_ptr<Desktop> InitDesktop(const Rect& bounds);

    // Pending events first, then the input source; runs Idle when nothing came. The input is
    // awaited 10 ms at a time while events come or the screen changes, and 100 ms at a time
    // once neither has happened for 100 waits.
    void GetEvent(Event& event) override;
    void PutEvent(const Event& event) override;
    void HandleEvent(Event& event) override;
    // Called whenever no event is waiting; the place to poll shared state.
    virtual void Idle();
    // True while quitting would lose work the user has not saved. While the display is too
    // small, Alt+X quits only when this is false.
    virtual bool UnsavedWork() const { return false; }
    const Palette& GetPalette() const override;
    PaletteChoice AppPalette() const { return palette_choice_; }

    // Inserts a window into the desktop when it passes its validity check (Valid(cmValid));
    // otherwise the window is destroyed and null returned.
    template <typename T>
    T* InsertWindow(std::unique_ptr<T> window) {
        if (!window || !desktop_ || !window->Valid(cmValid)) return nullptr;
        return InsertIntoDesktop(std::move(window));
    }
    // Runs a dialog (or any view) modally on the desktop.
    uint16_t ExecuteDialog(View& view);

    // 25 lines, or 50 with smFont8x8, never more lines than the display has (at least 25);
    // the display's columns (at least 80, at most DrawBuffer::kMaxWidth). Resizes the
    // application and redraws everything.
    void SetScreenMode(uint16_t mode);
    uint16_t ScreenMode() const { return screen_mode_; }
    bool DisplayHasColour() const { return display_.HasColour(); }
    void Redraw();

    MenuBar* GetMenuBar() const { return menu_bar_; }
    StatusLine* GetStatusLine() const { return status_line_; }
    Desktop* GetDesktop() const { return desktop_; }
    const ScreenBuffer& Buffer() const { return buffer_; }
    ScreenBuffer* OwnBuffer() override { return &buffer_; }
    void ChangeBounds(const Rect& bounds) override;
    // Sends the buffer and the cursor to the display; a display smaller than the screen (80 x
    // 25 at least) shows instead how large it must be, and keys and clicks are dropped until
    // it has grown, except Alt+X without unsaved work, which cancels every modal view and
    // quits. True when the display showed something new.
    bool UpdateScreen();
    bool DisplayTooSmall() const;
    bool InputClosed() const { return input_.Closed(); }

  protected:
    // A view inserted into the application itself (a wait text over the status line) shows
    // at once, also when no event is read before the work it announces.
    void Inserted(View& view) override;

  private:
    template <typename T>
    T* InsertIntoDesktop(std::unique_ptr<T> window) {
        T* raw = window.get();
        InsertWindowView(std::unique_ptr<View>(std::move(window)));
        return raw;
    }
    void InsertWindowView(std::unique_ptr<View> window);
    bool ShowTooSmall();
    // Cancels the modal view on top (Esc), or quits when there is none.
    Event EndingEvent();
    void ApplyScreenMode();

    Display& display_;
    InputSource& input_;
    ScreenBuffer buffer_;
    int brief_waits_left_ = 0;
    bool leaving_ = false;  // Alt+X on a display too small: ending the run
    std::deque<Event> pending_;
    uint16_t screen_mode_ = smCO80;
    PaletteChoice palette_choice_ = apColor;
    bool initialised_ = false;
    MenuBar* menu_bar_ = nullptr;
    StatusLine* status_line_ = nullptr;
    Desktop* desktop_ = nullptr;
};

}  // namespace tv
