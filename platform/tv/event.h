// Events: keys with PC key codes and shift state, mouse, commands and broadcasts.
#pragma once

#include <cstdint>

#include "platform/tv/geometry.h"

namespace tv {

// clang-format off
inline constexpr uint16_t evNothing   = 0x0000;
inline constexpr uint16_t evMouseDown = 0x0001;
inline constexpr uint16_t evMouseUp   = 0x0002;
inline constexpr uint16_t evMouseMove = 0x0004;
inline constexpr uint16_t evMouseAuto = 0x0008;  // repeats while a button is held still
inline constexpr uint16_t evMouseWheel = 0x0020;  // a notch of the wheel; not one of evMouse
inline constexpr uint16_t evKeyDown   = 0x0010;
inline constexpr uint16_t evCommand   = 0x0100;
inline constexpr uint16_t evBroadcast = 0x0200;
inline constexpr uint16_t evMouse     = evMouseDown | evMouseUp | evMouseMove | evMouseAuto;
inline constexpr uint16_t evMessage   = evCommand | evBroadcast;

inline constexpr uint8_t mbLeftButton   = 0x01;
inline constexpr uint8_t mbRightButton  = 0x02;
inline constexpr uint8_t mbMiddleButton = 0x04;
// clang-format on

// The lines one notch of the mouse wheel scrolls.
inline constexpr int kWheelLines = 3;

struct KeyDownEvent {
    uint16_t key_code = 0;  // scan code << 8 | character
    uint8_t shift = 0;      // kbLeftShift, kbCtrlShift, kbAltShift, ...

    uint8_t CharCode() const { return static_cast<uint8_t>(key_code & 0xFF); }
    uint8_t ScanCode() const { return static_cast<uint8_t>(key_code >> 8); }
};

struct MouseEventData {
    Point where;          // screen cell
    uint8_t buttons = 0;  // mbLeftButton, ...: the button(s) pressed or released
    bool double_click = false;
    uint8_t shift = 0;
    int wheel = 0;  // evMouseWheel: -1 a notch up (away from the user), +1 down
};

struct MessageEvent {
    uint16_t command = 0;
    void* info_ptr = nullptr;
    int info_int = 0;
};

struct Event {
    uint16_t what = evNothing;
    KeyDownEvent key_down;
    MouseEventData mouse;
    MessageEvent message;

    static Event Key(uint16_t key_code, uint8_t shift = 0) {
        Event e;
        e.what = evKeyDown;
        e.key_down = {key_code, shift};
        return e;
    }
    static Event Command(uint16_t command, void* info = nullptr) {
        Event e;
        e.what = evCommand;
        e.message.command = command;
        e.message.info_ptr = info;
        return e;
    }
    static Event Broadcast(uint16_t command, void* info = nullptr) {
        Event e = Command(command, info);
        e.what = evBroadcast;
        return e;
    }
    static Event Mouse(uint16_t what, Point where, uint8_t buttons = mbLeftButton,
                       bool double_click = false) {
        Event e;
        e.what = what;
        e.mouse.where = where;
        e.mouse.buttons = buttons;
        e.mouse.double_click = double_click;
        return e;
    }
    static Event Wheel(Point where, int notches) {
        Event e = Mouse(evMouseWheel, where, 0);
        e.mouse.wheel = notches;
        return e;
    }
};

}  // namespace tv
