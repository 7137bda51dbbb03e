/*
 * Builds keyframe curves for named parts and samples them at a given time. Position and Rotation
 * check the time, find or create the part's curves and insert the key in time order. Playback
 * looks a part up once with FindPart, then passes the index to Sample or SampleInto, which hold
 * the end keys outside the keyed range and blend between neighbours inside it. A caller that keeps
 * a KeyCursor between samples usually avoids the search for the right pair.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine {

namespace {

// Inserts or replaces the key at `time`, keeping the keys in time order.
template <typename T>
void InsertKey(std::vector<AnimationKey<T>>& keys, float time, T value) {
    auto at = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const AnimationKey<T>& k, float t) { return k.time < t; });
    // Replacing a key at an equal time keeps times strictly increasing, so the span SampleKeys
    // divides by is never zero.
    if (at != keys.end() && at->time == time)
        at->value = value;
    else
        keys.insert(at, {time, value});
}

Vector3 Blend(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }
Quaternion Blend(Quaternion a, Quaternion b, float t) { return Quaternion::Lerp(a, b, t); }

// The value of non-empty keys at `time`; `hint` is the index of the key the search starts from (the key at or
// before `time` of the last sample) and becomes the one found. Key times strictly increase, so the key pair
// around `time` is unique and the hint changes only the cost.
template <typename T>
T SampleKeys(const std::vector<AnimationKey<T>>& keys, float time, std::size_t& hint) {
    // These two returns also cover a single key, and they leave the hint as it was.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Here keys.size() >= 2 and front().time < time < back().time.
    std::size_t previous = hint;
    auto holds = [&](std::size_t i) {
        return i + 1 < keys.size() && keys[i].time <= time && time < keys[i + 1].time;
    };
    // Forward playback mostly stays in the same pair or enters the next, so those two are tried
    // before the binary search. A hint past the end fails the size check in holds.
    if (!holds(previous) && !holds(++previous)) {
        auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AnimationKey<T>& k) { return t < k.time; });
        // The search finds the first key after the time, and the pair starts one before it: keys
        // at 0, 1, 2 and time 1.5 give index 2, so previous is 1 and the blend fraction 0.5.
        previous = static_cast<std::size_t>(next - keys.begin()) - 1;
    }
    hint = previous;
    const AnimationKey<T>& a = keys[previous];
    const AnimationKey<T>& b = keys[previous + 1];
    const float span = b.time - a.time;
    return Blend(a.value, b.value, (time - a.time) / span);
}

template <typename T>
T SampleKeys(const std::vector<AnimationKey<T>>& keys, float time) {
    std::size_t hint = 0;
    return SampleKeys(keys, time, hint);
}

}  // namespace

AnimationClip::AnimationClip(std::string name, float lengthSeconds) : _name(std::move(name)), _length(lengthSeconds) {
    // The negated comparison also rejects NaN, which would pass a plain "<= 0" test.
    if (!(lengthSeconds > 0) || !std::isfinite(lengthSeconds))
        throw std::logic_error("AnimationClip '" + _name + "': length must be a positive number of seconds, not " +
                               std::to_string(lengthSeconds));
}

AnimationClip& AnimationClip::Position(std::string_view part, float time, Vector3 localPosition) {
    // Checking before CurvesOf keeps a rejected key from leaving an empty part behind.
    RequireTime(time);
    InsertKey(CurvesOf(part).positions, time, localPosition);
    return *this;
}

AnimationClip& AnimationClip::Rotation(std::string_view part, float time, Vector3 localEulerDegrees) {
    return Rotation(part, time, Quaternion::Euler(localEulerDegrees));
}

AnimationClip& AnimationClip::Rotation(std::string_view part, float time, Quaternion localRotation) {
    RequireTime(time);
    InsertKey(CurvesOf(part).rotations, time, localRotation.Normalized());
    return *this;
}

int AnimationClip::FindPart(std::string_view part) const {
    for (std::size_t i = 0; i < _curves.size(); ++i)
        if (_curves[i].part == part) return static_cast<int>(i);
    return -1;
}

// A part without position or rotation keys keeps the PartPose default for that value. The -1 from
// FindPart must not be passed on: it becomes a huge index and at() throws.
PartPose AnimationClip::Sample(int index, float time) const {
    const PartCurves& curves = _curves.at(static_cast<std::size_t>(index));
    PartPose pose;
    if (!curves.positions.empty()) pose.position = SampleKeys(curves.positions, time);
    if (!curves.rotations.empty()) pose.rotation = SampleKeys(curves.rotations, time);
    return pose;
}

void AnimationClip::SampleInto(int index, float time, Vector3& position, Quaternion& rotation) const {
    KeyCursor cursor;
    SampleInto(index, time, position, rotation, cursor);
}

// A value whose curve has no keys is left untouched, so the caller's own pose shows through.
// Positions and rotations need separate hints because their key times can differ.
void AnimationClip::SampleInto(int index, float time, Vector3& position, Quaternion& rotation,
                               KeyCursor& cursor) const {
    const PartCurves& curves = _curves.at(static_cast<std::size_t>(index));
    if (!curves.positions.empty()) position = SampleKeys(curves.positions, time, cursor.position);
    if (!curves.rotations.empty()) rotation = SampleKeys(curves.rotations, time, cursor.rotation);
}

PartCurves& AnimationClip::CurvesOf(std::string_view part) {
    if (part.empty()) throw std::logic_error("AnimationClip '" + _name + "': a key without a part name");
    const int index = FindPart(part);
    if (index >= 0) return _curves[static_cast<std::size_t>(index)];
    // Adding a part may move the others in memory, so a returned reference is good only until the
    // next new part.
    _curves.push_back({std::string(part), {}, {}});
    return _curves.back();
}

void AnimationClip::RequireTime(float time) const {
    if (!(time >= 0 && time <= _length))
        throw std::logic_error("AnimationClip '" + _name + "': key time outside [0, " + std::to_string(_length) +
                               "]: " + std::to_string(time));
}

}  // namespace Engine
