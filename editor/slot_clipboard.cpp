#include "editor/slot_clipboard.h"

namespace {
SlotClipboardRecord slot_clipboard_storage;
}  // namespace

SlotClipboardRecord& SlotClipboard() {
    return slot_clipboard_storage;
}
