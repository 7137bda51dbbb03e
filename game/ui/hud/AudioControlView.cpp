/*
 * Toggles the mute flag held by GameManager, passes it on to the game sound if there is one, and
 * switches the two icons to match.
 */
#include "game/ui/hud/AudioControlView.h"

#include "engine/core/GameObject.h"
#include "game/progression/GameManager.h"
#include "game/sound/GameSound.h"

namespace Quellfort {

// Reads the stored flag, so a view created while muted starts with the off icon.
void AudioControlView::Start() { RefreshIcons(GameManager::Instance().Mute); }

void AudioControlView::OnClick() {
    GameManager& manager = GameManager::Instance();
    manager.Mute = !manager.Mute;
    if (GameSound* sound = GameSound::Instance()) sound->SetMute(manager.Mute);
    RefreshIcons(manager.Mute);
}

void AudioControlView::RefreshIcons(bool mute) {
    if (auto* on = iconOn.Get()) on->SetActive(!mute);
    if (auto* off = iconOff.Get()) off->SetActive(mute);
}

}  // namespace Quellfort
