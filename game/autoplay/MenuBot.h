#pragma once
// The bot's hands on the main menu: through taps on the widgets a player sees it opens the ability screens (the
// AbilityScreenBot spends every point there, watching the extra-point video), then taps the category button of
// the stage it is to play, pages the stage list to that stage and taps it, and is done once the menu shows its
// loading page. It gives up (Failed) when the menu does not answer within its time limit, for example when the
// stage it was asked for is locked.
#include <map>
#include <optional>
#include <string>

#include "engine/core/Weak.h"
#include "engine/math/Vector.h"
#include "game/autoplay/AbilityScreenBot.h"
#include "game/core/StageCategory.h"

namespace Engine {
class GameObject;
class InputService;
}  // namespace Engine

namespace Quellfort {
class StageSelectionPopup;
}

namespace Quellfort::Autoplay {

class MenuBot {
public:
    static constexpr int PointerId = 14;
    static constexpr float TapInterval = 0.3f;        // seconds of real time between two taps
    static constexpr float TimeLimitSeconds = 120.0f;  // real time before it gives up

    // Stage 0: only the ability screens, no stage.
    MenuBot(StageCategory category, int stageNum, bool watchVideo = true);

    // One frame: called before every frame of the menu scene.
    void Tick();
    // The menu is loading the chosen stage (or, asked for stage 0, the points are spent and the menu is bare).
    bool Finished() const { return _phase == Phase::Started; }
    bool Failed() const { return _phase == Phase::Failed; }
    // Why it failed, for the campaign's message.
    const std::string& failure() const { return _failure; }
    const AbilityScreenBot& abilities() const { return _abilities; }
    // What the menu showed: its status line once the ability screens were closed, and the stars of each passed
    // stage on the stage list's page it chose from.
    const std::string& statusShown() const { return _statusShown; }
    const std::map<int, int>& starsShown() const { return _starsShown; }

private:
    enum class Phase { WaitMenu, OpenAbilities, Abilities, OpenCategory, ChooseStage, Started, Failed };

    void Step(Engine::InputService& input);
    void ChooseStage(StageSelectionPopup& list, Engine::InputService& input);
    void NoteStars(const StageSelectionPopup& list);
    bool Tap(Engine::InputService& input, Engine::GameObject* target);
    void FinishTap(Engine::InputService& input);
    void Fail(std::string why);

    StageCategory _category;
    int _stageNum;
    AbilityScreenBot _abilities;
    Phase _phase = Phase::WaitMenu;
    float _wait = 0;
    float _seconds = 0;
    float _phaseSeconds = 0;
    std::string _failure;
    std::string _statusShown;
    std::map<int, int> _starsShown;
    std::optional<Engine::Vector2> _fingerDown;
};

}  // namespace Quellfort::Autoplay
