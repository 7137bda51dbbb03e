#pragma once
// A soft dark patch on the ground under its object, so a unit reads as standing on the ground or flying above
// it without the cost of a shadow map. The renderer finds the ground with a ray straight down against
// `groundMask` (the object's own layer left out) and fades the patch out as the object rises toward fadeHeight.
// Nothing is drawn over water (ground under the sea level) or without a physics world.
#include <cstdint>

#include "engine/core/Component.h"

namespace Engine {

class BlobShadow : public Component {
public:
    float radius = 1.5f;         // metres, on the ground right under the object
    float opacity = 0.45f;       // darkness at its centre with the object on the ground
    float fadeHeight = 25.0f;    // metres above the ground where it has faded out
    std::uint32_t groundMask = ~0u;  // layers that receive it
};

}  // namespace Engine
