#pragma once
// Whether the device reports any network at all. Where the platform cannot tell (no backend,
// or an unknown state) the network counts as reachable, so a missing service never locks a
// user out of a page.

class Reachability {
  public:
    virtual ~Reachability() = default;
    virtual bool reachable() = 0;

    static Reachability& current();
    // Tests put a stand-in here; nullptr goes back to the platform's.
    static void install(Reachability* r);
};

// A stand-in a test sets to offline or online.
class FixedReachability : public Reachability {
  public:
    explicit FixedReachability(bool online) : online_(online) {}
    bool reachable() override { return online_; }
    void set(bool online) { online_ = online; }

  private:
    bool online_;
};
