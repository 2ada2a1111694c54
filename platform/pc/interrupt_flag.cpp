#include "platform/pc/interrupt_flag.h"

#include <map>

namespace pc {

namespace {
// Per thread: how deeply each flag is held. A map so that tests may run several machines.
thread_local std::map<const InterruptFlag*, int> t_depth;
}  // namespace

void InterruptFlag::cli() {
    mutex_.lock();
    ++t_depth[this];
}

void InterruptFlag::sti() {
    auto it = t_depth.find(this);
    if (it == t_depth.end() || it->second == 0) return;
    if (--it->second == 0) t_depth.erase(it);
    mutex_.unlock();
}

bool InterruptFlag::disabled_here() const {
    auto it = t_depth.find(this);
    return it != t_depth.end() && it->second > 0;
}

}  // namespace pc
