// demo_snapshot TICK FILE.png: runs the show offline on the virtual PC (time driven by the
// program's waits, no display) and writes the EGA picture after timer tick TICK, inside its
// overscan border, to FILE.png.
// The picture is the same on every run.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo/pc/manual_host.h"
#include "demo/present/frame.h"
#include "demo/present/png_file.h"
#include "demo/show/demo_program.h"

namespace {

class Snapshot : public demo::pc::TickObserver {
  public:
    Snapshot(uint64_t tick, std::string path) : tick_(tick), path_(std::move(path)) {}

    void BeforeTick(demo::pc::Machine&, uint64_t) override {}
    void AfterTick(demo::pc::Machine& pc, uint64_t tick) override {
        if (tick != tick_) return;
        demo::present::Frame frame;
        demo::present::RenderFrame(pc.GetEga(), frame);
        written_ = demo::present::WritePng(path_, demo::present::FramedPicture(pc.GetEga(), frame));
        pc.GetKeyboard().Press(demo::pc::ManualHost::kEscapeKey);
    }
    bool Written() const { return written_; }

  private:
    uint64_t tick_;
    std::string path_;
    bool written_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    const unsigned long long tick = argc == 3 ? std::strtoull(argv[1], &end, 10) : 0;
    if (tick == 0 || *end != '\0') {
        std::fprintf(stderr, "usage: demo_snapshot TICK FILE.png\n");
        return 2;
    }
    demo::pc::ManualHost host((tick + 1) * demo::pc::kTimerPeriodCycles);
    demo::pc::Machine pc(demo::pc::MachineConfig{}, host);
    Snapshot snapshot(tick, argv[2]);
    pc.SetTickObserver(&snapshot);
    demo::show::Demo show(pc, demo::show::BuiltInData());
    show.Run();
    if (!snapshot.Written()) {
        std::fprintf(
            stderr, "demo_snapshot: no picture written (the show ended before tick %llu?)\n", tick);
        return 1;
    }
    return 0;
}
