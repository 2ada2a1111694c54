#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "demo/pc/machine.h"
#include "demo/present/presenter.h"

namespace demo::host {

// Runs the virtual PC in real time: machine time follows the wall clock (the only place that
// reads it), the presenter is refreshed at its frame rate while the program waits, and its key
// presses land in the BIOS keyboard buffer.
class RealTimeHost : public pc::Host, public pc::TickObserver {
  public:
    static constexpr uint16_t kKey = 0x1C0D;  // what a key press or a close request types: Enter

    explicit RealTimeHost(present::Presenter* presenter);

    // After timer tick `tick`, capture the picture to `path` and end the show as a key would.
    void SetSnapshot(uint64_t tick, std::string path);
    bool SnapshotFailed() const { return snapshot_failed_; }
    // Asks the show to end (from a signal handler's flag, read at the next poll).
    static void RequestQuit();

    void PassTime(pc::Machine& pc, uint64_t deadline) override;
    void Poll(pc::Machine& pc) override;
    void BeforeTick(pc::Machine&, uint64_t) override {}
    void AfterTick(pc::Machine& pc, uint64_t tick) override;

  private:
    uint64_t WallCycles() const;
    void Refresh(pc::Machine& pc);

    present::Presenter* presenter_;
    std::chrono::steady_clock::time_point start_;
    uint64_t frame_cycles_;
    uint64_t next_frame_ = 0;
    uint64_t snapshot_tick_ = 0;
    std::string snapshot_path_;
    bool snapshot_failed_ = false;
    bool key_sent_ = false;
};

}  // namespace demo::host
