#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace demo::pc {

// The BIOS keyboard buffer: key codes (scan code << 8 | character) that programs have not yet
// read. It holds 15 keys; a key pressed while it is full is lost.
class Keyboard {
  public:
    static constexpr size_t kCapacity = 15;

    void Press(uint16_t key) {
        if (keys_.size() < kCapacity) keys_.push_back(key);
    }
    // INT 16h AH=01h: a key is waiting; the key stays in the buffer.
    bool KeyWaiting() const { return !keys_.empty(); }
    size_t Waiting() const { return keys_.size(); }

  private:
    std::deque<uint16_t> keys_;
};

}  // namespace demo::pc
