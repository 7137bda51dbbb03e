#pragma once
// Debug and gizmo line drawing: tools and tests add coloured world-space lines with a lifetime; the renderer
// draws every listed line once per frame. Lines with lifetime 0 stay for exactly one rendered frame.
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {

struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    float duration = 0;  // seconds the line stays listed after its first rendered frame
    float age = 0;       // seconds of rendered frames it has been listed
};

class DebugLines : public RuntimeService {
public:
    // The service of the current runtime; added on first use.
    static DebugLines& Get();

    void AddLine(Vector3 start, Vector3 end, Color color = Color::white(), float duration = 0);
    // A horizontal circle as `segments` straight pieces through center + (cos(2πi/n)·r, 0, sin(2πi/n)·r) for
    // i = 0 … n; nothing for segments ≤ 0.
    void AddCircle(Vector3 center, float radius, Color color = Color::white(), int segments = 36,
                   float duration = 0);
    // A wire sphere: three circles, in the horizontal and the two vertical planes through the centre.
    void AddSphere(Vector3 center, float radius, Color color = Color::white(), int segments = 24,
                   float duration = 0);
    void Clear() { _lines.clear(); }

    const std::vector<DebugLine>& Lines() const { return _lines; }

    // Ages every line by `seconds` and drops those whose lifetime is over.
    void Age(float seconds);
    // At the start of the next frame, once the renderer has drawn them: ages the lines by the unscaled frame
    // time (pausing keeps no gizmo forever).
    void OnInput() override;

private:
    std::vector<DebugLine> _lines;
};

}  // namespace Engine
