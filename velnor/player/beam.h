// The sword's charge beam (kind 20): one head that runs the beam and fifteen segments.
#pragma once

#include "core/game.h"
#include "core/numbers.h"

#include <string>
#include <type_traits>

namespace velnor {

constexpr int kBeamSegments = 15;

// The slots of a head's segments 1..15 as one array. The head keeps them in fifteen of its own
// fields in a fixed order, each in that field's own type (7..9 as decimal text); the record
// stays as it is, since the digests take it byte for byte. A segment's vx is 0.
template <typename R> class BeamSegments {
  public:
    explicit BeamSegments(R& head) : head_(head) {}

    // One segment's slot, read and written through the field that holds it.
    class Slot {
      public:
        Slot(R& head, int i) : head_(head), i_(i) {}
        operator int() const { return Get(head_, i_); }
        const Slot& operator=(int slot) const requires(!std::is_const_v<R>) {
            Set(head_, i_, slot);
            return *this;
        }

      private:
        R& head_;
        int i_;
    };

    // i counts from 1.
    Slot operator[](int i) const { return Slot(head_, i); }

  private:
    static int Get(const Entity& head, int i) {
        switch (i) {
        case 1: return CLng(head.vx);
        case 2: return CLng(head.vy);
        case 3: return CLng(head.param);
        case 4: return CLng(head.realA);
        case 5: return CLng(head.realB);
        case 6: return CLng(head.realC);
        case 7: return CLng(Val(head.textA));
        case 8: return CLng(Val(head.textB));
        case 9: return CLng(Val(head.textC));
        case 10: return head.intA;
        case 11: return head.intB;
        case 12: return head.intC;
        case 13: return head.intD;
        case 14: return head.intE;
        case 15: return head.intF;
        }
        throw OutOfRange(i);
    }
    static void Set(Entity& head, int i, int slot) {
        switch (i) {
        case 1: head.vx = slot; return;
        case 2: head.vy = slot; return;
        case 3: head.param = slot; return;
        case 4: head.realA = static_cast<float>(slot); return;
        case 5: head.realB = static_cast<float>(slot); return;
        case 6: head.realC = static_cast<float>(slot); return;
        case 7: head.textA = std::to_string(slot); return;
        case 8: head.textB = std::to_string(slot); return;
        case 9: head.textC = std::to_string(slot); return;
        case 10: head.intA = slot; return;
        case 11: head.intB = slot; return;
        case 12: head.intC = slot; return;
        case 13: head.intD = slot; return;
        case 14: head.intE = slot; return;
        case 15: head.intF = slot; return;
        }
        throw OutOfRange(i);
    }
    static GameError OutOfRange(int i) {
        return GameError("beam segment " + std::to_string(i) + " is outside 1..15");
    }

    R& head_;
};
template <typename R> BeamSegments(R&) -> BeamSegments<R>;

// Whether a kind-20 entity is the head (rather than a segment).
inline bool IsBeamHead(const Entity& e) {
    return e.vx != 0;
}

void UpdateBeam(Game& g, int k);

} // namespace velnor
