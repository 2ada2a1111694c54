/*
 * Runs the console phase as a chain of refusals: free memory, the ULTRASND setting, the interrupt
 * line, then the card, each printing its reason and returning before the next step. Only after
 * these does the host's application phase run, inside a block that holds the card session, so the
 * session has ended before the farewell line is printed.
 */
#include "app/startup.h"

#include <string>

#include "base/text_helpers.h"
#include "gus/gus_ports.h"
#include "platform/pc/machine.h"
#include "player/card_session.h"
#include "player/player.h"

namespace {

constexpr uint64_t kMinimumFreeMemory = 300000;
constexpr size_t kSettingCharacters = 16;

void Print(const std::string& line) {
    pc::CurrentMachine().dos().print_line(line);
}

// The text of field `index` (0-based) of a comma-separated value: a field counts only when a
// comma closes it, so a value without any comma has an empty port field.
std::string Field(const std::string& value, int index) {
    // For index 3 of "220,1,1,11,7" the loop moves `start` to 4, 6 and 8, and the comma at 10
    // closes "11".
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const size_t comma = value.find(',', start);
        if (comma == std::string::npos) return {};
        start = comma + 1;
    }
    const size_t end = value.find(',', start);
    if (end == std::string::npos) return {};
    return value.substr(start, end - start);
}

// A refusal to run is a failure, whatever its reason.
constexpr int kRefused = 1;

}  // namespace

bool CheckEnvironment(uint16_t* base_port, uint8_t* irq) {
    Print("Checking environment for GUS settings...");
    // A missing variable and an empty one are treated alike from here on.
    std::string value = pc::CurrentMachine().dos().environment("ULTRASND").value_or("");
    // The cut comes before the split, so a field whose closing comma lies beyond the sixteenth
    // character reads as empty.
    if (value.size() > kSettingCharacters) value.resize(kSettingCharacters);
    if (value.empty()) {
        Print("...None.");
        Print("Error: Your Environment settings are not there or incorrect. Please read");
        Print("       \"Installation & Start Up\" in the user manual.");
        return false;
    }
    const std::string port_text = Field(value, 0);
    const std::string irq_text = Field(value, 3);
    *base_port = static_cast<uint16_t>(ParseHex(port_text));
    *irq = static_cast<uint8_t>(ParseDecimal(irq_text));
    Print("Port: " + port_text + "h");
    Print("IRQ : " + irq_text);
    return true;
}

int RunComposer(StartupHost& host) {
    pc::Machine& machine = pc::CurrentMachine();
    Print("Welcome to ORVO 669 Composer...");
    if (machine.dos().free_memory_bytes() < kMinimumFreeMemory) {
        Print("Not enough memory to run ORVO669.");
        return kRefused;
    }
    uint16_t base_port = 0;
    uint8_t irq = 0;
    if (!CheckEnvironment(&base_port, &irq)) return kRefused;
    // Tested before the session is constructed, so an unsupported line is refused with nothing
    // hooked.
    if (!IrqSupported(irq)) {
        Print("This program needs the card on IRQ 2, 3, 5, 7, 11, 12 or 15.");
        return kRefused;
    }
    bool ran = false;
    {
        const CardSession card(base_port, irq, {PlayerInterrupt, nullptr}, host);
        if (!card.HasCard()) {
            Print("This program will not work without a Gravis Ultrasound Card.");
            // Leaving from inside the block still destroys the session.
            return kRefused;
        }
        ran = host.RunApplication();
    }
    Print("See ya later...");
    return ran ? 0 : kRefused;
}
