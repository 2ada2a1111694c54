/*
 * Copies whole vectors in and out under one lock, so a reader never gets one handler with
 * another's context.
 */
#include "platform/pc/vector_table.h"

namespace pc {

InterruptVector VectorTable::get(uint8_t number) {
    std::lock_guard lock(mutex_);
    return vectors_[number];
}

void VectorTable::set(uint8_t number, InterruptVector vector) {
    std::lock_guard lock(mutex_);
    vectors_[number] = vector;
}

}  // namespace pc
