#pragma once
// A plain gunner for whole-battle tests: each frame it turns the position toward the nearest living ground
// enemy through the drag input, at a limited turn rate, holds "Fire" once the aim is close, and reloads an empty
// weapon; when `goOn` is set it answers the continue offer by watching the video. It plays through the same
// input surface as a person, with none of a real player's judgement.
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputService.h"
#include "engine/math/Mathf.h"
#include "game/enemies/EnemyBase.h"
#include "game/enemies/EnemyFactory.h"
#include "game/player/GameInput.h"
#include "game/player/Player.h"
#include "game/player/WeaponBase.h"
#include "game/ui/GameOverWaitingDialog.h"

namespace Quellfort::Testing {

class TestGunner {
public:
    float turnRate = 150;    // degrees per second
    float fireWithin = 1.5f; // degrees of aim error
    bool goOn = false;
    bool shoot = true;

    void operator()() {
        if (goOn) AnswerContinueOffer();
        if (!shoot) return;
        Player* player = Player::Instance();
        EnemyFactory* factory = EnemyFactory::Instance();
        auto* input = Engine::Runtime::Current().GetService<Engine::InputService>();
        if (!player || !factory || !input) return;
        EnemyBase* target = Nearest(*player, *factory);
        bool fire = false;
        if (target) {
            const Engine::Vector3 eye = player->GetCameraPosition();
            const Engine::Vector3 d = target->transform().position() + Engine::Vector3{0, 0.8f, 0} - eye;
            const float yaw = std::atan2(d.x, d.z) * 180.0f / 3.14159265f;
            const float pitch = -std::atan2(d.y, std::hypot(d.x, d.z)) * 180.0f / 3.14159265f;
            const float dYaw = Engine::Mathf::DeltaAngle(player->BodyEulerAngleY(), yaw);
            const float dPitch = pitch - player->BodyEulerAngleX();
            const float step = turnRate * Engine::Time::UnscaledDeltaTime();
            const float turnYaw = std::clamp(dYaw, -step, step);
            const float turnPitch = std::clamp(dPitch, -step, step);
            GameInput::AddTouchMoveOffset({turnYaw / player->mouseControlEulerAngleYSpeed,
                                           turnPitch / player->mouseControlEulerAngleXSpeed});
            const float error = Engine::Vector3::Angle(player->GetCameraForward(), d);
            fire = error < fireWithin;
        }
        auto& buttons = input->virtualInput();
        if (fire)
            buttons.SetButtonDown("Fire", Engine::VirtualInput::SourceOf(this));
        else
            buttons.SetButtonUp("Fire", Engine::VirtualInput::SourceOf(this));
        WeaponBase* weapon = player->CurrentWeapon();
        if (weapon && weapon->CurrentAmmo() == 0 && !weapon->IsReloading()) {
            buttons.SetButtonDown("Reload", Engine::VirtualInput::SourceOf(this));
            _releaseReload = true;
        } else if (_releaseReload) {
            buttons.SetButtonUp("Reload", Engine::VirtualInput::SourceOf(this));
            _releaseReload = false;
        }
    }

private:
    void AnswerContinueOffer() {
        auto* dialog = Engine::Runtime::Current().FindObjectOfType<GameOverWaitingDialog>();
        if (!dialog) {
            _answered = false;
            return;
        }
        if (_answered) return;
        dialog->OnGoOnButtonClick();
        _answered = true;
    }

    static EnemyBase* Nearest(const Player& player, const EnemyFactory& factory) {
        EnemyBase* best = nullptr;
        float bestDistance = 0;
        for (EnemyBase* enemy : factory.GetEnemies({EnemyType::Soldier, EnemyType::Tank, EnemyType::Truck})) {
            const float distance = Engine::Vector3::Distance(enemy->transform().position(), player.transform().position());
            if (!best || distance < bestDistance) {
                best = enemy;
                bestDistance = distance;
            }
        }
        return best;
    }
    bool _releaseReload = false;
    bool _answered = false;
};

}  // namespace Quellfort::Testing
