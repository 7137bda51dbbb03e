#pragma once
// The bot's hands on the ability strengthening pop-up: it spends every ability point there through taps on the
// widgets a player sees. It first taps the video button for the extra points once per visit, unless every
// ability is at its top level (a video that is not ready yet is asked for again a few times), and waits until the video has played and the points have
// arrived, then taps the strengthen button of the row it likes best until no button is left, then the close
// button. It reads what the rows show: the level text and whether the strengthen button is there.
#include <cstdint>
#include <map>
#include <optional>

#include "engine/math/Vector.h"

namespace Engine {
class GameObject;
class InputService;
}  // namespace Engine

namespace Quellfort {
class AbilityStrengthenPopup;
class AbilityStrengthenPopupItem;
}  // namespace Quellfort

namespace Quellfort::Autoplay {

class AbilityScreenBot {
public:
    static constexpr int PointerId = 13;
    static constexpr float TapInterval = 0.25f;    // seconds of real time between two taps
    static constexpr float VideoRetrySeconds = 1.5f;  // a video that was not ready is asked for again after this
    static constexpr int VideoTries = 6;

    explicit AbilityScreenBot(bool watchVideo = true) : _watchVideo(watchVideo) {}

    // One frame: called before every frame while the pop-up may be open.
    void Tick();
    // The pop-up was seen and is gone again.
    bool Done() const { return _seenPopup && _closed; }

    int strengthened() const { return _strengthened; }
    bool videoWatched() const { return _videoWatched; }
    // What the pop-up showed when the bot closed it: each ability's level (by identifier) and the unspent points.
    const std::map<int, int>& levelsShown() const { return _levelsShown; }
    int surplusShown() const { return _surplusShown; }

    // How much the bot wants the next level of an ability: its weight over the levels it has.
    static float Preference(int abilityId, int level);
    // The level a row's level text shows ("7阶" is 7, an empty text 0).
    static int LevelShown(const AbilityStrengthenPopupItem& item);

private:
    enum class Phase { Opening, Video, WaitVideo, Spend, Closing };

    void Step(AbilityStrengthenPopup& popup, Engine::InputService& input);
    void TapVideoButton(AbilityStrengthenPopup& popup, Engine::InputService& input);
    void WaitForVideo(AbilityStrengthenPopup& popup);
    void Spend(AbilityStrengthenPopup& popup, Engine::InputService& input);
    AbilityStrengthenPopupItem* BestRow(AbilityStrengthenPopup& popup) const;
    void NoteWhatIsShown(AbilityStrengthenPopup& popup);
    void Tap(Engine::InputService& input, Engine::GameObject& target);
    void FinishTap(Engine::InputService& input);

    bool _watchVideo;
    Phase _phase = Phase::Opening;
    bool _seenPopup = false;
    bool _closed = false;
    bool _videoWatched = false;
    int _videoTries = 0;
    int _surplusBeforeVideo = 0;
    float _wait = 0;           // seconds of real time before the next action
    float _phaseSeconds = 0;   // seconds spent in the phase
    bool _cardSeen = false;
    int _strengthened = 0;
    std::map<int, int> _levelsShown;
    int _surplusShown = 0;
    std::optional<Engine::Vector2> _fingerDown;
};

}  // namespace Quellfort::Autoplay
