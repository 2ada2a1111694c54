// Menu trees: items with "~" hot keys, hot-key texts, key codes, commands, help contexts,
// submenus and separators. Programs may change item texts at any time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tv/commands.h"

namespace tv {

struct MenuItem;

struct Menu {
    std::vector<MenuItem> items;

    Menu& Add(MenuItem item);
    // The item with this command anywhere in the tree, or null.
    MenuItem* FindCommand(uint16_t command);
    // The enabled command item whose key code is `key_code` anywhere in the tree, or null.
    const MenuItem* FindKey(uint16_t key_code) const;
};

struct MenuItem {
    std::string text;      // with "~" around the hot key; empty for a separator
    std::string key_text;  // the hot-key text shown at the right ("F5")
    uint16_t key_code = 0;
    uint16_t command = 0;
    uint16_t help_ctx = hcNoContext;
    std::unique_ptr<Menu> submenu;
    bool disabled = false;

    static MenuItem Command(std::string text, std::string key_text, uint16_t key_code,
                            uint16_t command, uint16_t help_ctx = hcNoContext);
    static MenuItem Sub(std::string text, uint16_t help_ctx, Menu menu);
    static MenuItem Separator() { return {}; }
    bool IsSeparator() const { return text.empty() && !submenu; }
};

}  // namespace tv
