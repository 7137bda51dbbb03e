#pragma once
// Air known to be free of the hills, so that an aircraft checking its way every physics step casts seldom.
// One wide sphere cast sweeps a capsule (a segment and a radius) up to its first hit; everything the capsule
// holds is free of "Mounting" colliders. A later line or narrower sweep lying wholly inside it meets no hill
// either and needs no cast of its own; only one that leaves it is cast again. The hills never move during a
// battle, so what a cast found stays true: the answers are those of casting every time. Right after a blocked
// answer a sweep is first tried as the line along its middle: a line that meets a hill means the sweep does.
#include "engine/math/Vector.h"

namespace Quellfort {

class HillCorridor {
public:
    // How much wider (metres) the remembered capsule is than the query it was cast for, and how much longer
    // ahead: the room the query has to move in before it leaves the capsule.
    static constexpr float WideMargin = 2.0f;
    static constexpr float WideAhead = 20.0f;
    // After a wide cast that did not hold its query (a hill close by), this many queries go straight to the
    // exact cast before the next wide one; while the exact cast keeps meeting a hill, none is tried.
    static constexpr int WideRetryAfter = 8;

    // Whether a sphere of `radius` (0: a line) from `from` along the unit vector `direction` for `length`
    // metres meets a hill: exactly `Physics::SphereCast(...)` (a line: `Physics::RayHitsAny(...)`) with the
    // "Mounting" mask having a hit.
    bool Blocked(Engine::Vector3 from, Engine::Vector3 direction, float length, float radius);

    // Forgets the remembered capsule (the next query casts).
    void Forget() { _known = false; }

    // What the queries cost so far: how many were asked, how many of them cast wide and exact, and how many
    // were answered "blocked" by a line alone.
    int queries() const { return _queries; }
    int wideCasts() const { return _wideCasts; }
    int exactCasts() const { return _exactCasts; }
    int lineCasts() const { return _lineCasts; }

private:
    bool Holds(Engine::Vector3 from, Engine::Vector3 to, float radius) const;
    bool CastWide(Engine::Vector3 from, Engine::Vector3 direction, float length, float radius);
    static bool StartsClear(Engine::Vector3 from, float radius);

    bool _known = false;
    Engine::Vector3 _start;  // the free capsule: its segment and its radius
    Engine::Vector3 _end;
    float _radius = 0;
    int _retryIn = 0;
    bool _lastBlocked = false;  // the last exact cast met a hill
    int _queries = 0;
    int _wideCasts = 0;
    int _exactCasts = 0;
    int _lineCasts = 0;
};

}  // namespace Quellfort
