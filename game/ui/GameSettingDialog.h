#pragma once
// The pause dialog: game time stands still exactly while it is open; it offers resume and quit (confirmed).
#include "engine/core/Component.h"

namespace Quellfort {

class GameSettingDialog : public Engine::Component {
public:
    static constexpr const char* QUIT_CONFIRM_MESSAGE = "您确定要退出游戏吗?将会丢失当前关卡进度";

    void OnResumeButtonClick();
    void OnQuitButtonClick();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Close();

    float _timeScale = 1;
    bool _paused = false;
};

}  // namespace Quellfort
