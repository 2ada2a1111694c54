/*
 * Runs the screen and the event loop. Run and the modal loops of other views draw their events
 * from GetEvent, which also brings the display up to date before it waits, so drawing only has to
 * fill the buffer. Initialise must have built the menu bar, desktop and status line first, and Run
 * makes sure of it. A change of mode or display size goes through ApplyScreenMode, which resizes
 * the buffer, lays out the parts and redraws.
 */
#include "platform/tv/application.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/tv/desktop.h"
#include "platform/tv/draw_buffer.h"
#include "platform/tv/keys.h"
#include "platform/tv/menu_bar.h"
#include "platform/tv/status_line.h"

namespace tv {
namespace {

Application* g_current = nullptr;

// How long GetEvent waits for input before it runs Idle: briefly while the screen keeps
// changing without input (a play being followed) and for kBriefWaits waits after an event or a
// change, longer once the screen has stood still that long.
constexpr int kBriefWaitMs = 10;
constexpr int kRestingWaitMs = 100;
// At 10 ms each, the short waits last about a second.
constexpr int kBriefWaits = 100;

// The smallest screen the application shows itself on.
constexpr int kMinColumns = 80;
constexpr int kMinLines = 25;

}  // namespace

// The 80 x 25 size is provisional; Initialise fits the application to the display.
Application::Application(Display& display, InputSource& input)
    : Group(Rect(0, 0, 80, 25)), display_(display), input_(input) {
    g_current = this;
    screen_mode_ = display_.HasColour() ? smCO80 : smMono;
    SetState(sfSelected, true);
    SetState(sfFocused, true);
    buffer_.Resize(80, 25);
}

Application::~Application() {
    FlushDestroyed();
    // Leaves the pointer alone if a later application has replaced this one.
    if (g_current == this) g_current = nullptr;
}

Application* Application::Current() {
    return g_current;
}

void Application::Initialise() {
    if (initialised_) return;
    initialised_ = true;
    // The size must be settled before the parts are placed. On 80 x 25 the menu bar gets row 0,
    // the desktop rows 1-23 and the status line row 24. An Init function may return null, and the
    // part's pointer then stays null.
    ApplyScreenMode();
    Rect r = GetExtent();
    if (auto desktop = InitDesktop({0, 1, r.b.x, r.b.y - 1})) desktop_ = Insert(std::move(desktop));
    if (auto status = InitStatusLine({0, r.b.y - 1, r.b.x, r.b.y})) {
        status_line_ = Insert(std::move(status));
    }
    if (auto menu = InitMenuBar({0, 0, r.b.x, 1})) menu_bar_ = Insert(std::move(menu));
    DrawView();
}

std::unique_ptr<MenuBar> Application::InitMenuBar(const Rect& bounds) {
    return std::make_unique<MenuBar>(bounds, Menu());
}

std::unique_ptr<StatusLine> Application::InitStatusLine(const Rect& bounds) {
    std::vector<StatusDef> defs;
    defs.push_back({0, 0xFFFF, {{"~Alt-X~ Exit", kbAltX, cmQuit}}});
    return std::make_unique<StatusLine>(bounds, std::move(defs));
}

std::unique_ptr<Desktop> Application::InitDesktop(const Rect& bounds) {
    return std::make_unique<Desktop>(bounds);
}

void Application::Run() {
    Initialise();
    SetState(sfModal, true);
    do {
        // When Valid refuses the end state, the outer loop comes back here, clears it and goes on
        // reading events.
        SetEndState(0);
        do {
            Event event;
            GetEvent(event);
            HandleEvent(event);
            FlushDestroyed();
        } while (EndState() == 0);
    } while (!Valid(EndState()));
    SetState(sfModal, false);
    UpdateScreen();
}

void Application::GetEvent(Event& event) {
    if (!pending_.empty()) {
        event = pending_.front();
        pending_.pop_front();
    } else if (leaving_) {
        // Needs no further input: successive calls cancel one modal view after another until
        // EndingEvent yields cmQuit.
        event = EndingEvent();
    } else {
        // A new size is applied before the update, so the frame sent already fits it.
        if (display_.TakeResized()) ApplyScreenMode();
        if (UpdateScreen()) brief_waits_left_ = kBriefWaits;
        // The counter is read before it is lowered, so an event is followed by exactly 100 short
        // waits if nothing else changes.
        const int wait_ms = brief_waits_left_ > 0 ? kBriefWaitMs : kRestingWaitMs;
        if (brief_waits_left_ > 0) --brief_waits_left_;
        const bool came = input_.Poll(event, wait_ms);
        if (came) brief_waits_left_ = kBriefWaits;
        if (!came) {
            event = Event{};
            if (input_.Closed()) {
                // No more input: cancel whatever runs modally, then quit.
                event = EndingEvent();
            } else {
                Idle();
            }
        } else if (DisplayTooSmall() && (event.what & (evKeyDown | evMouse | evMouseWheel))) {
            // Nobody can see what a key would do; but the user can always leave when nothing
            // would be lost.
            leaving_ =
                event.what == evKeyDown && event.key_down.key_code == kbAltX && !UnsavedWork();
            event = leaving_ ? EndingEvent() : Event{};
        }
    }
    // The status line sees keys before the caller does, even when a modal view is reading, and
    // pending events pass through here too.
    if (status_line_ &&
        (event.what == evKeyDown ||
         (event.what == evMouseDown && status_line_->MouseInView(event.mouse.where)))) {
        status_line_->HandleEvent(event);
    }
}

Event Application::EndingEvent() {
    // Another view on top means a modal loop is still running, and it has to end before the
    // application can quit.
    if (TopView() != this) return Event::Key(kbEsc);
    leaving_ = false;
    return Event::Command(cmQuit);
}

void Application::PutEvent(const Event& event) {
    pending_.push_back(event);
}

void Application::HandleEvent(Event& event) {
    if (event.what == evKeyDown) {
        char c = AltCharForCode(event.key_down.key_code);
        // Alt+3 broadcasts number 3 to the desktop. A cleared broadcast means a window took it;
        // otherwise the key goes on to the group like any other.
        if (c >= '1' && c <= '9' && desktop_) {
            Event select = Event::Broadcast(cmSelectWindowNum);
            select.message.info_int = c - '0';
            desktop_->HandleEvent(select);
            if (select.what == evNothing) {
                ClearEvent(event);
                return;
            }
        }
    }
    Group::HandleEvent(event);
    // Tested after the group has had the event, so a view that clears cmQuit prevents the quit.
    if (event.what == evCommand && event.message.command == cmQuit) {
        EndModal(cmQuit);
        ClearEvent(event);
    }
}

void Application::Idle() {
    if (status_line_) status_line_->Update();
}

const Palette& Application::GetPalette() const {
    return StandardAppPalette(palette_choice_);
}

// Needs a desktop; InsertWindow checks for one before it gets here.
void Application::InsertWindowView(std::unique_ptr<View> window) {
    desktop_->Insert(std::move(window));
}

uint16_t Application::ExecuteDialog(View& view) {
    // The cast gives both branches one type, since Desktop* and Application* do not convert to
    // each other.
    Group* target = desktop_ ? static_cast<Group*>(desktop_) : this;
    return target->ExecView(view);
}

void Application::SetScreenMode(uint16_t mode) {
    screen_mode_ = mode;
    // Before Initialise the mode is only stored, and Initialise applies it.
    if (initialised_) ApplyScreenMode();
}

void Application::ApplyScreenMode() {
    Point device = display_.Size();
    // Views compose their lines in draw buffers, so no line is wider than one.
    int columns = std::clamp(device.x, kMinColumns, DrawBuffer::kMaxWidth);
    int lines = (screen_mode_ & smFont8x8) ? 50 : kMinLines;
    // A 40-line display in 50-line mode gets min(50, 40) = 40 lines; a 20-line one still gets 25,
    // and UpdateScreen shows the size notice instead.
    lines = std::min(lines, std::max(device.y, kMinLines));
    uint8_t bios_mode = static_cast<uint8_t>(screen_mode_ & 0xFF);
    if (!display_.HasColour() || bios_mode == smMono) {
        palette_choice_ = apMonochrome;
    } else if (bios_mode == smBW80) {
        palette_choice_ = apBlackWhite;
    } else {
        palette_choice_ = apColor;
    }
    // The buffer is resized first because the views redraw into it.
    buffer_.Resize(columns, lines);
    ChangeBounds({0, 0, columns, lines});
    Redraw();
}

void Application::ChangeBounds(const Rect& bounds) {
    Group::ChangeBounds(bounds);
    // The three parts are laid out afresh rather than by grow mode, so a size change of
    // several steps cannot leave them out of place.
    int w = bounds.Width();
    int h = bounds.Height();
    // The parts are still null when Initialise first applies the mode.
    if (menu_bar_) menu_bar_->ChangeBounds({0, 0, w, 1});
    if (status_line_) status_line_->ChangeBounds({0, h - 1, w, h});
    if (desktop_) desktop_->ChangeBounds({0, 1, w, h - 1});
}

void Application::Redraw() {
    DrawView();
}

void Application::Inserted(View&) {
    if (initialised_) UpdateScreen();
}

bool Application::DisplayTooSmall() const {
    Point device = display_.Size();
    return device.x < kMinColumns || device.y < kMinLines;
}

bool Application::ShowTooSmall() {
    Point device = display_.Size();
    ScreenBuffer notice;
    // The notice has the display's own size, as the regular buffer is never smaller than 80 x 25.
    notice.Resize(std::max(device.x, 1), std::max(device.y, 1));
    const std::string lines[] = {
        "This terminal is " + std::to_string(device.x) + " x " + std::to_string(device.y) + ".",
        "It must be at least " + std::to_string(kMinColumns) + " x " + std::to_string(kMinLines) +
            ".",
        UnsavedWork() ? "Make it larger to go on and to save your work."
                      : "Make it larger to go on, or press Alt+X to leave.",
    };
    constexpr uint8_t kAttr = 0x07;
    // On 5 lines the text starts at row (5 - 3) / 2 = 1. The lower bound of 0 here and for the
    // column keeps the beginning visible when the display is smaller than the text.
    int top = std::max((device.y - 3) / 2, 0);
    for (int i = 0; i < 3; ++i) {
        DrawBuffer b;
        const int n = b.MoveStr(0, lines[i], kAttr);
        notice.Put(std::max((device.x - n) / 2, 0), top + i, b.Data(), n);
    }
    return display_.Update(notice, {0, 0}, false, false);
}

bool Application::UpdateScreen() {
    if (DisplayTooSmall()) return ShowTooSmall();
    // Follows the current views down to the innermost one, whose cursor is shown if it is visible,
    // focused and not covered.
    View* v = this;
    while (auto* g = dynamic_cast<Group*>(v)) {
        if (!g->Current()) break;
        v = g->Current();
    }
    bool visible = v != this && v->GetState(sfCursorVis) && v->GetState(sfFocused) &&
                   v->CellExposed(v->Cursor());
    return display_.Update(buffer_, v->MakeGlobal(v->Cursor()), visible, v->GetState(sfCursorIns));
}

}  // namespace tv
