/*
 * Adds a logging handler to the test button on Awake; without a button it does nothing.
 */
#include "game/enemies/MyTest.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace Quellfort {

void MyTest::Awake() {
    if (testButton) testButton->onClick.Add([] { Engine::Log::Info(ClickedLine); });
}

}  // namespace Quellfort
