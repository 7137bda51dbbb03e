#pragma once
// The game's own rewarded-video service, offline and behind the operations of an advertising mediation SDK:
// initialise with an application id and key, register placements whose videos load automatically, ask whether
// a placement's video is ready, show it, and the eight events (loaded, load failure, playback start, end and
// failure, click, reward, close).
//
// A registered placement "loads" its video a short time after registration (a setting, in real time). A shown
// video is a full-screen card (RewardVideoCard) with a countdown of the video's length (a setting, in real
// time); watching to the end raises the end, reward and close events, closing early raises only the close
// event, and either way the placement then loads its next video. With the headless setting on, the card has no
// close button and every video plays to its end. Every event is raised on the main thread, from the service's
// calls or from routines, never from another thread.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Weak.h"

namespace Quipforge {

class OfflineRewardVideoHost;
class RewardVideoCard;

// An error reported with the load-failure and playback-failure events.
struct RewardVideoError {
    std::string code;
    std::string message;
    // {"code":"…","msg":"…"}
    std::string ToJson() const;
};

// The callback information of the playback, click, reward and close events.
struct RewardVideoInfo {
    std::string placementId;
    std::string showId;  // "offline-<n>", one per shown video
    float videoSeconds = 0;
    // {"placement_id":"…","show_id":"…","network":"offline","video_seconds":5}
    std::string ToJson() const;
};

class OfflineRewardVideo {
public:
    static OfflineRewardVideo& Instance();
    // Test-only: forgets the initialisation, the placements and every subscribed handler.
    static void ResetForTesting();

    static constexpr const char* LoadSecondsSetting = "RewardVideoLoadSeconds";
    static constexpr float DefaultLoadSeconds = 2.0f;
    static constexpr const char* VideoSecondsSetting = "RewardVideoSeconds";
    static constexpr float DefaultVideoSeconds = 5.0f;
    static constexpr const char* HeadlessSetting = "RewardVideoHeadless";
    static void DefineSettings();

    static constexpr const char* ErrorNotInitialized = "not_initialized";
    static constexpr const char* ErrorNotReady = "not_ready";

    // Starts loading every placement registered so far.
    void Init(const std::string& appId, const std::string& appKey);
    const std::string& appId() const { return _appId; }

    // Placements registered before Init report a load failure and load once Init has run.
    void AddAutoLoadPlacements(const std::vector<std::string>& placementIds);
    bool AutoLoadAdReady(const std::string& placementId);
    // Shows the ready video of the placement; without one, raises the playback-failure event.
    void ShowAutoAd(const std::string& placementId);

    Engine::Event<const std::string&> onAdLoad;                               // placement id
    Engine::Event<const std::string&, const RewardVideoError&> onAdLoadFail;  // placement id, error
    Engine::Event<const RewardVideoInfo&> onAdVideoStart;
    Engine::Event<const RewardVideoInfo&> onAdVideoEnd;
    Engine::Event<const std::string&, const RewardVideoError&> onAdVideoFailed;  // placement id, error
    Engine::Event<const RewardVideoInfo&> onAdClick;
    Engine::Event<const RewardVideoInfo&> onReward;
    Engine::Event<const RewardVideoInfo&> onAdVideoClosed;

    // Called by the host component when a load timer runs out.
    void LoadFinished(const std::string& placementId);

private:
    enum class PlacementState { Idle, Loading, Ready, Showing };

    void StartLoading(const std::string& placementId);
    void RestartStalledLoads();
    void ShowCard(const RewardVideoInfo& info);
    void Watched(const RewardVideoInfo& info);
    void ClosedEarly(const RewardVideoInfo& info);

    // Loads whose timer died with the host, and a card that is gone, start loading again.
    std::map<std::string, PlacementState> _placements;
    Engine::Weak<OfflineRewardVideoHost> _host;
    Engine::Weak<RewardVideoCard> _card;
    bool _initialized = false;
    std::string _appId;
    std::string _appKey;
    int _shownCount = 0;
};

}  // namespace Quipforge
