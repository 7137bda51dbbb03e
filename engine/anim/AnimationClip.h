#pragma once
// Keyframed motion of named parts: per part, a curve of local positions and a curve of local rotations over
// the clip's seconds. An Animator whose state has a clip binds each part name to the first descendant of that
// name and writes the sampled (and, during a crossfade, blended) pose into the parts' local transforms.
//
// Keys of a curve are kept in time order (adding a key at a time already keyed replaces it). Between two keys
// positions are interpolated linearly and rotations by normalised linear interpolation along the shorter arc;
// before the first key a curve holds the first value, after the last key the last value. A part without a
// position (or rotation) curve keeps its rest position (or rotation): the one it had when it was bound.
// Mistakes (an empty part name, a key outside [0, length], a length that is not positive) throw
// std::logic_error while the clip is built.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

template <typename T>
struct AnimationKey {
    float time = 0;  // seconds from the start of the clip
    T value{};
};

struct PartCurves {
    std::string part;  // the name of the child object the curves move
    std::vector<AnimationKey<Vector3>> positions;
    std::vector<AnimationKey<Quaternion>> rotations;
};

// Where the last sampling of a part's curves found its keys: a clip played forward finds its next sample between
// the same two keys or the two after them, without a search. Any value is safe (a wrong one costs a search).
struct KeyCursor {
    std::size_t position = 0;
    std::size_t rotation = 0;
};

// A part's local placement sampled from a clip; empty members leave the rest placement.
struct PartPose {
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
};

class AnimationClip {
public:
    AnimationClip(std::string name, float lengthSeconds);

    const std::string& name() const { return _name; }
    float length() const { return _length; }

    // Local position of `part` at `time` seconds.
    AnimationClip& Position(std::string_view part, float time, Vector3 localPosition);
    // Local rotation of `part` at `time` seconds, as Euler angles in degrees (x pitch, y yaw, z roll).
    AnimationClip& Rotation(std::string_view part, float time, Vector3 localEulerDegrees);
    AnimationClip& Rotation(std::string_view part, float time, Quaternion localRotation);

    const std::vector<PartCurves>& curves() const { return _curves; }
    // Index of the curves of `part`; -1 when the clip does not move it.
    int FindPart(std::string_view part) const;
    // The pose of curves()[index] at `time` seconds (clamped to the keys).
    PartPose Sample(int index, float time) const;
    // The same pose written over `position` and `rotation`: what the curves do not key is left as it was.
    void SampleInto(int index, float time, Vector3& position, Quaternion& rotation) const;
    // The same, starting at the keys `cursor` remembers and remembering where it found them.
    void SampleInto(int index, float time, Vector3& position, Quaternion& rotation, KeyCursor& cursor) const;

private:
    PartCurves& CurvesOf(std::string_view part);
    void RequireTime(float time) const;

    std::string _name;
    float _length;
    std::vector<PartCurves> _curves;
};

}  // namespace Engine
