// What the kinds that every layer touches keep in the record's generic fields: the ship, movers
// (every enemy shot is one), particles and their emitters. The other kinds name their fields
// beside their behaviour.
//
// A view holds only a reference to an entity or to spawn arguments (they share the field
// names) and names the fields its kind uses; its accessors are inline, so reading a field
// through a view costs what reading it directly does.
#pragma once

#include "entity.h"

#include <string>

namespace velnor {

// The player ship (kind 0). Its points are the power, its hp the shield.
template <typename R> struct ShipView {
    R& e;
    // Movement speed factor: 1, sinking towards 0.5 while the charge is held.
    auto& SpeedFactor() const { return e.param; }
    // Passes since the last volley or charge, up to 100.
    auto& FireTimer() const { return e.vy; }
    // Passes of shaking and of no enemy fire left after a hit, from 140 down.
    auto& DamageTimer() const { return e.vx; }
    // The slot of the charge beam's head, 0 when there is no beam.
    auto& BeamHead() const { return e.realB; }
};
template <typename R> ShipView(R&) -> ShipView<R>;

// A mover (kind 9): moves by its velocity, which its acceleration changes every pass.
//
// Its textA serves two kinds of mover: a scenery picture keeps its drawing layer there
// (LayerView), an enemy shot its speed as text (EnemyShotView). The main loop reads every
// entity's layer, a shot's too; a speed never reads "G", so shots are never ground.
template <typename R> struct MoverView {
    R& e;
    auto& AccelX() const { return e.param; }
    auto& AccelY() const { return e.realA; }
};
template <typename R> MoverView(R&) -> MoverView<R>;

// The drawing layer of any entity: "G" for the ground, anything else for the rest.
template <typename R> struct LayerView {
    R& e;
    auto& Layer() const { return e.textA; }
};
template <typename R> LayerView(R&) -> LayerView<R>;

// The ground layer: drawn right after its own update, under everything drawn later.
inline bool IsGround(const Entity& e) {
    const std::string& layer = LayerView{e}.Layer();
    return layer.size() == 1 && layer[0] == 'G';
}

// An enemy shot: a mover that hurts the ship.
template <typename R> struct EnemyShotView {
    R& e;
    // Its speed as text, which also sizes its hit radius.
    auto& SpeedText() const { return e.textA; }
};
template <typename R> EnemyShotView(R&) -> EnemyShotView<R>;

// A particle (kind 4): flies straight until its life runs below 0.
template <typename R> struct ParticleView {
    R& e;
    auto& Life() const { return e.param; }
};
template <typename R> ParticleView(R&) -> ParticleView<R>;

// A spark emitter (kind 3): one particle per pass until its count runs out.
template <typename R> struct SparkEmitterView {
    R& e;
    auto& Count() const { return e.vx; }
    // Each particle's velocity is drawn from −Spread/2 .. Spread/2 on each axis.
    auto& Spread() const { return e.vy; }
    // The life each particle gets.
    auto& ParticleLife() const { return e.param; }
    // The sprite row is FirstRow plus a random whole part of RowSpread.
    auto& RowSpread() const { return e.realA; }
    auto& FirstRow() const { return e.realB; }
};
template <typename R> SparkEmitterView(R&) -> SparkEmitterView<R>;

// An explosion emitter (kind 7): one expanding circle per pass until its count runs out.
template <typename R> struct ExplosionEmitterView {
    R& e;
    auto& Count() const { return e.vx; }
    // Each circle's velocity is drawn from −Spread .. Spread on each axis.
    auto& Spread() const { return e.vy; }
};
template <typename R> ExplosionEmitterView(R&) -> ExplosionEmitterView<R>;

} // namespace velnor
