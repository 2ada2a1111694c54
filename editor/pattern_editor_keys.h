#pragma once
// The pattern editor's keys without Shift: one table by key code (scan code and character),
// one by character alone; no key is in both.
#include <cstdint>

class PatternEditorWindow;

constexpr int kNoNoteKey = -1;

// The note keyboard: the offset 0..23 above the octave for a character (either case of a
// letter), or kNoNoteKey. z s x d c v g b h n j m are the lower octave, q 2 w 3 e r 5 t 6 y 7 u
// the upper one.
int NoteKeyOffset(uint8_t ch);

// Carries out the key's action; false when the key is not in the table.
bool HandleKeyByCode(PatternEditorWindow& window, uint16_t key_code);
bool HandleKeyByChar(PatternEditorWindow& window, uint8_t ch);
