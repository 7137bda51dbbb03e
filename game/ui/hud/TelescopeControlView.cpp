/*
 * Connects a switch and a slider to GamePlayService, which holds the telescope's state; the view
 * itself keeps only a handler id. The slider writes its value straight to the service, while a
 * click flips the flag there and then redraws from it.
 */
#include "game/ui/hud/TelescopeControlView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/progression/GameManager.h"
#include "game/progression/GamePlayService.h"

namespace Quellfort {

namespace {
// The label names what the next click does, so "turn the telescope off" shows while it is on.
constexpr const char* TELESCOPE_ON_TEXT = "关闭望远镜";
constexpr const char* TELESCOPE_OFF_TEXT = "开启望远镜";
}  // namespace

void TelescopeControlView::Awake() {
    if (auto* slider = magnificationSlider.Get()) {
        _sliderHandler = slider->onValueChanged.Add(
            [](float value) { GameManager::Instance().GamePlayService().TelescopeMagnification = value; });
    }
}

void TelescopeControlView::Start() { Refresh(); }

void TelescopeControlView::OnDestroy() {
    if (auto* slider = magnificationSlider.Get()) slider->onValueChanged.Remove(_sliderHandler);
}

void TelescopeControlView::OnClick() {
    GamePlayService& play = GameManager::Instance().GamePlayService();
    play.Telescope = !play.Telescope;
    Refresh();
}

void TelescopeControlView::Refresh() {
    bool on = GameManager::Instance().GamePlayService().Telescope;
    if (auto* text = telescopeText.Get()) text->text = on ? TELESCOPE_ON_TEXT : TELESCOPE_OFF_TEXT;
    if (auto* slider = magnificationSlider.Get()) slider->gameObject().SetActive(on);
}

}  // namespace Quellfort
