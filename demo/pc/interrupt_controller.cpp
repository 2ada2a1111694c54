#include "demo/pc/interrupt_controller.h"

namespace demo::pc {

namespace {
constexpr int kLines = 8;
}

int InterruptController::Pending() const {
    for (int line = 0; line < kLines; ++line) {
        // Tested before the request bit, so a line cannot interrupt its own handler.
        if (InService(line)) return kNoLine;  // it and every lower-priority line wait
        if ((requested_ >> line) & 1u) return line;
    }
    return kNoLine;
}

void InterruptController::Acknowledge(int line) {
    requested_ &= static_cast<uint8_t>(~(1u << line));
    in_service_ |= static_cast<uint8_t>(1u << line);
}

void InterruptController::WriteCommand(uint8_t value) {
    if (value != kNonSpecificEoi) return;
    // Ends just one line, the highest-priority one in service.
    for (int line = 0; line < kLines; ++line) {
        if (InService(line)) {
            in_service_ &= static_cast<uint8_t>(~(1u << line));
            return;
        }
    }
}

}  // namespace demo::pc
