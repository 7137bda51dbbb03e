#pragma once
// Reading and planting save files the way the game stores them, for tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/platform/Files.h"
#include "game/progression/AesEncryptUtils.h"
#include "game/progression/AppPlatformService.h"

namespace Quellfort::Testing {

inline std::string Encrypted(std::string_view plain,
                             std::string_view key = Platform::AppPlatformService::DefaultAesKey) {
    Kiv::Utils::Bytes bytes = Kiv::Utils::AesEncryptUtils::Encrypt({plain.begin(), plain.end()}, key);
    return {bytes.begin(), bytes.end()};
}

inline std::string Decrypted(std::string_view cipher,
                             std::string_view key = Platform::AppPlatformService::DefaultAesKey) {
    Kiv::Utils::Bytes bytes = Kiv::Utils::AesEncryptUtils::Decrypt({cipher.begin(), cipher.end()}, key);
    return {bytes.begin(), bytes.end()};
}

// The game writes its saves in the background: these helpers look at the files once those writes are done.
inline std::string RawBytes(const std::filesystem::path& path) {
    Engine::Files::WaitForBackgroundWrites();
    auto bytes = Engine::Files::ReadAllBytes(path);
    EXPECT_TRUE(bytes.has_value()) << "cannot read " << path;
    return bytes.value_or("");
}

inline void PlantRaw(const std::filesystem::path& path, std::string_view bytes) {
    Engine::Files::WaitForBackgroundWrites();
    ASSERT_TRUE(Engine::Files::WriteAllBytesAtomic(path, bytes)) << path;
}

// A save file holding `json`, encrypted with the default key.
inline void PlantRecord(const std::filesystem::path& path, std::string_view json) { PlantRaw(path, Encrypted(json)); }

// The JSON text a save file holds.
inline std::string StoredText(const std::filesystem::path& path) { return Decrypted(RawBytes(path)); }

// The text of a record with the given members, others at their defaults, in the order the game writes them.
inline std::string RecordText(int basicMax = 0, int advancedMax = 0, std::string basicStars = "{}",
                              std::string advancedStars = "{}", int category = 0, int balance = 0,
                              std::string abilities = "{}", int extra = 0) {
    return "{\"basicStageMaxPassedNum\":" + std::to_string(basicMax) +
           ",\"advancedStageMaxPassedNum\":" + std::to_string(advancedMax) + ",\"basicStageStarDict\":" + basicStars +
           ",\"advancedStageStarDict\":" + advancedStars + ",\"preferredStageCategory\":" + std::to_string(category) +
           ",\"bonusPointBalance\":" + std::to_string(balance) + ",\"abilityLevelDict\":" + abilities +
           ",\"extraAbilityPoint\":" + std::to_string(extra) + "}";
}

}  // namespace Quellfort::Testing
