#pragma once
// The composer session is built in layers: each folder that owns part of the composer's state
// declares it as one struct (its "parts") and stacks a session layer for it on the layer below,
// so that the application's session holds every part and a lower layer's test can build just
// the layers it sees. Building a layer installs its parts, where that folder's accessors
// (Song(), Settings(), ...) reach them; destroying it puts back what was installed before.
// One session exists at a time; the install points are the only mutable file-scope state.
#include <cassert>

// The install point of one kind of parts.
template <typename Parts>
class InstalledParts {
  public:
    explicit InstalledParts(Parts& parts) : previous_(Slot()) { Slot() = &parts; }
    ~InstalledParts() { Slot() = previous_; }
    InstalledParts(const InstalledParts&) = delete;
    InstalledParts& operator=(const InstalledParts&) = delete;

    // The parts of the session being run; a session must exist.
    static Parts& Get() {
        assert(Slot() != nullptr);
        return *Slot();
    }

  private:
    static Parts*& Slot() {
        static Parts* installed = nullptr;
        return installed;
    }
    Parts* previous_;
};

// The bottom of the stack of layers.
class NoSessionLayer {
  protected:
    NoSessionLayer() = default;
};

// A session layer: the layer below, then this layer's parts, installed while it lives.
template <typename Parts, typename Below>
class SessionLayer : public Below {
  public:
    SessionLayer() = default;
    SessionLayer(const SessionLayer&) = delete;
    SessionLayer& operator=(const SessionLayer&) = delete;

  private:
    Parts parts_{};
    InstalledParts<Parts> install_{parts_};
};
