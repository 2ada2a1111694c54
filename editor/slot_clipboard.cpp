#include "editor/slot_clipboard.h"

SlotClipboardRecord SlotClipboard;
