/*
 * Builds a canvas with one button over the dev world and hands that button to a MyTest behaviour.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/MyTest.h"
#include "game/scenes/dev/DevScenes.h"

namespace Quellfort::Scenes::Dev {

MyTest& BuildMyTestScene(Engine::Runtime& runtime) {
    BuildDevWorld(runtime);
    Engine::GameObject& canvas = Engine::GameObject::Create("TestCanvas");
    canvas.AddComponent<Engine::Canvas>();
    // Parented to the canvas, which the button needs above it to be drawn and to receive clicks.
    Engine::GameObject& buttonObject = Engine::GameObject::Create("TestButton", &canvas.transform());
    auto& rect = buttonObject.AddComponent<Engine::RectTransform>();
    rect.sizeDelta = {300, 120};
    buttonObject.AddComponent<Engine::Image>().color = {0.2f, 0.5f, 0.9f, 1};
    auto& button = buttonObject.AddComponent<Engine::Button>();

    Engine::GameObject& object = Engine::GameObject::Create("MyTest");
    // Kept inactive until testButton is set, so the behaviour does not wake with an empty button
    // pointer.
    object.SetActive(false);
    auto& test = object.AddComponent<MyTest>();
    test.testButton = &button;
    object.SetActive(true);
    return test;
}

}  // namespace Quellfort::Scenes::Dev
