#pragma once
// The pattern editor's block operations as its window dispatches them: the selection keys with
// Shift, Alt+J (Goto Pattern) and the block commands of the Pattern Editor menu. Each runs only
// while the player is stopped; the window checks that before calling.
#include <cstdint>

namespace tv {
struct Event;
}
class PatternEditorWindow;

// Slot Copy, Slot Paste, Slot Clear, the selection commands, Clear Current Pattern, the group
// edits and the three special pastes. True when `command` is one of them.
bool HandleBlockCommand(PatternEditorWindow& window, uint16_t command);

// Shift with Left, Right, Up, Down, PgUp or PgDn (also the keypad codes), and Alt+J. True when
// the key is one of them; the caller clears the event.
bool HandleBlockKey(PatternEditorWindow& window, tv::Event& event);

// Alt+U and Alt+Y: a semitone up or down of the shown selection or the cursor slot, which they
// keep. True when the key is one of them; the caller clears the event.
bool HandleSemitoneKey(PatternEditorWindow& window, const tv::Event& event);
