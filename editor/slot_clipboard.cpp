/*
 * Gives access to the clipboard record held by the installed EditorParts.
 */
#include "editor/slot_clipboard.h"

#include "editor/editor_parts.h"

SlotClipboardRecord& SlotClipboard() {
    return InstalledParts<EditorParts>::Get().clipboard;
}
