#pragma once
// The renderer's fixed limits, in one place. What goes over a limit is left out (and counted), never drawn
// wrong: the limits are far above a battle's needs and bound the per-frame buffers.
#include <cstddef>

namespace Engine::RenderLimits {

// Mesh instances drawn by one instanced draw call; a longer run of one mesh and material takes more calls.
inline constexpr std::size_t MaxInstancesPerDraw = 1024;
// Draw items (mesh renderers in view) one frame carries; the farthest beyond it are dropped.
inline constexpr std::size_t MaxDrawItems = 16384;
// Live particles over all systems; emitting stops while the pool is full.
inline constexpr std::size_t MaxParticles = 8192;
// Quads of one quad batch (screen UI, world UI, particles): four vertices and six indices each. A batch that
// is longer is split into several draw calls.
inline constexpr std::size_t MaxQuadsPerBatch = 16384;
// Draw calls of the quad batch per frame (one per texture change); batches beyond it are not drawn.
inline constexpr std::size_t MaxBatchDrawsPerFrame = 1024;
// Debug lines one frame draws.
inline constexpr std::size_t MaxDebugLines = 65536;

}  // namespace Engine::RenderLimits
