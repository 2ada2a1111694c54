/*
 * Builds menu trees and searches them depth first. An item owns its submenu, so moving a menu
 * moves the whole tree below it, and found items are pointers into it.
 */
#include "platform/tv/menu.h"

namespace tv {

Menu& Menu::Add(MenuItem item) {
    items.push_back(std::move(item));
    return *this;
}

MenuItem* Menu::FindCommand(uint16_t command) {
    for (MenuItem& item : items) {
        // An item with a submenu is only searched through: its own command is not compared, so
        // titles are not found.
        if (item.submenu) {
            if (MenuItem* found = item.submenu->FindCommand(command)) return found;
        } else if (!item.IsSeparator() && item.command == command) {
            return &item;
        }
    }
    return nullptr;
}

const MenuItem* Menu::FindKey(uint16_t key_code) const {
    // Items without a key hold code 0, so a lookup of 0 would otherwise match the first enabled
    // one.
    if (key_code == 0) return nullptr;
    for (const MenuItem& item : items) {
        if (item.submenu) {
            if (const MenuItem* found = item.submenu->FindKey(key_code)) return found;
        } else if (!item.disabled && item.key_code == key_code && item.command != 0) {
            return &item;
        }
    }
    return nullptr;
}

MenuItem MenuItem::Command(std::string text, std::string key_text, uint16_t key_code,
                           uint16_t command, uint16_t help_ctx) {
    MenuItem item;
    item.text = std::move(text);
    item.key_text = std::move(key_text);
    item.key_code = key_code;
    item.command = command;
    item.help_ctx = help_ctx;
    return item;
}

MenuItem MenuItem::Sub(std::string text, uint16_t help_ctx, Menu menu) {
    MenuItem item;
    item.text = std::move(text);
    item.help_ctx = help_ctx;
    item.submenu = std::make_unique<Menu>(std::move(menu));
    return item;
}

}  // namespace tv
