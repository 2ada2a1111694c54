#include "platform/tv/terminal_capability.h"

#include <curses.h>
#include <term.h>

namespace tv {
namespace {

const char* Capability(const char* name) {
    char* value = tigetstr(name);
    return value == nullptr || value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// tputs hands the bytes to a function without context, one at a time.
std::string* g_expanding = nullptr;

int Append(int c) {
    g_expanding->push_back(static_cast<char>(c));
    return c;
}

}  // namespace

bool HasCapability(const char* name) {
    return Capability(name) != nullptr;
}

std::string CapabilityBytes(const char* name) {
    std::string bytes;
    const char* value = Capability(name);
    if (value == nullptr) return bytes;
    g_expanding = &bytes;
    tputs(value, 1, Append);
    g_expanding = nullptr;
    return bytes;
}

}  // namespace tv
