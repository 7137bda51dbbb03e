#pragma once
// The OpenGL render device (3.3 core on the desktop; its shaders also build for OpenGL ES 3.0). Create it once
// a GL context is current on this thread; it compiles every shader in its constructor and throws
// std::runtime_error with the driver's message if the context cannot run them.
#include <memory>

#include "engine/render/RenderDevice.h"

namespace Engine {

std::unique_ptr<RenderDevice> CreateGlRenderDevice();

}  // namespace Engine
