#pragma once
// One active buff on the HUD: its icon and, for a time-limited buff, the whole seconds left.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "game/player/PlayerBuffControl.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Quellfort {

class BuffItemView : public Engine::Component {
public:
    Engine::Weak<Engine::Image> iconImage;
    Engine::Weak<Engine::Text> frontText;

    void SetData(const Buff& buff, const std::string& iconSprite);
    void RefreshSurplusTime();
    const Buff& buff() const { return _buff; }
    // The control that counts the buff down: the view copies the remaining time from it every frame.
    void SetSource(PlayerBuffControl* buffControl) { _source = buffControl; }

    void Update() override;

private:
    void FollowSource();

    Buff _buff;
    Engine::Weak<PlayerBuffControl> _source;
};

}  // namespace Quellfort
