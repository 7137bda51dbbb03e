/*
 * Gathers frame times until the counter's interval has passed, then rewrites one text label on a
 * canvas of its own. AddFrame feeds the counter and touches the label only when Add reports a new
 * figure, so the text is not rebuilt in every frame. The scene objects are held through weak
 * handles and looked up at each use, so an overlay whose objects are gone does nothing.
 */
#include "engine/platform/FpsOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

bool FrameTimeCounter::Add(double frameSeconds) {
    _sum += frameSeconds;
    _worst = std::max(_worst, frameSeconds);
    ++_count;
    // With 20 ms frames the 13th brings the sum to 0.26 s and closes the interval: 1000 * 0.26 /
    // 13 gives a mean of 20 ms, shown as 50 fps.
    if (_sum < _interval) return false;
    _meanMs = 1000.0 * _sum / _count;
    _worstMs = 1000.0 * _worst;
    _sum = _worst = 0;
    _count = 0;
    return true;
}

std::string FrameTimeCounter::Text() const {
    char line[64];
    std::snprintf(line, sizeof line, "%.1f ms  %.0f fps (worst %.1f ms)", _meanMs, framesPerSecond(), _worstMs);
    return line;
}

FpsOverlay::FpsOverlay() {
    Runtime& runtime = Runtime::Current();
    GameObject& root = runtime.CreateObject("FpsOverlay");
    runtime.DontDestroyOnLoad(root);
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = SortingOrder;

    GameObject& label = runtime.CreateObject("FpsText", &root.transform());
    RectTransform& rect = label.AddComponent<RectTransform>();
    rect.SetAnchor({0, 1});
    rect.pivot = {0, 1};
    rect.sizeDelta = {560, 44};
    rect.SetAnchoredPosition({16, -12});
    Text& text = label.AddComponent<Text>();
    text.fontSize = 30;
    text.alignment = TextAnchor::UpperLeft;
    text.color = {1.0f, 1.0f, 0.35f, 1.0f};
    text.raycastTarget = false;
    text.wrap = false;
    text.text = "-- ms";
    _root = &root;
    _label = &label;
}

FpsOverlay::~FpsOverlay() {
    // Both may be gone first: the root object, or the runtime itself at shutdown.
    if (GameObject* root = _root.Get(); root && Runtime::TryCurrent()) Runtime::Current().Destroy(root);
}

void FpsOverlay::AddFrame(double frameSeconds) {
    if (!_counter.Add(frameSeconds)) return;
    if (GameObject* label = _label.Get())
        if (Text* text = label->GetComponent<Text>()) text->text = _counter.Text();
}

std::string FpsOverlay::text() const {
    GameObject* label = _label.Get();
    Text* t = label ? label->GetComponent<Text>() : nullptr;
    return t ? t->text : std::string();
}

}  // namespace Engine
