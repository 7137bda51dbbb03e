#include "game/progression/LocalFileStorage.h"

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include "engine/platform/Files.h"
#include "game/progression/AesEncryptUtils.h"

namespace Kiv::Utils {

namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

// "20250307T141503Z": the current UTC time, second by second.
std::string UtcTimestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

// "<file>.corrupt-<UTC time>", with "-2", "-3", ... when that name is taken within the same second.
fs::path CorruptPathFor(const fs::path& path) {
    const std::string base = path.string() + ".corrupt-" + UtcTimestamp();
    fs::path candidate = base;
    for (int n = 2; Exists(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Moves an unreadable file out of the way; returns what became of it, for the warning.
std::string SetAside(const fs::path& path) {
    const fs::path aside = CorruptPathFor(path);
    std::string error;
    if (!Engine::Files::MoveFile(path, aside, &error)) return "could not move it aside (" + error + ")";
    return "moved it aside as " + aside.filename().string();
}

std::string ReasonOf(const std::exception& e) {
    const std::string what = e.what();
    return what.empty() ? "the file is empty" : what;
}

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

LocalFileStorage::LocalFileStorage(std::string aesKey, std::filesystem::path filePath)
    : _aesKey(std::move(aesKey)), _filePath(std::move(filePath)) {}

std::filesystem::path LocalFileStorage::BackupPath() const { return _filePath.string() + ".bak"; }

std::string LocalFileStorage::ReadFile() const {
    if (!Exists(_filePath)) return {};
    return ReadFileAt(_filePath);
}

std::string LocalFileStorage::ReadFileAt(const std::filesystem::path& path) const {
    std::string error;
    std::optional<std::string> content = Engine::Files::ReadAllBytes(path, &error);
    if (!content) throw std::runtime_error(error);
    return DecryptText(*content);
}

std::string LocalFileStorage::DecryptText(const std::string& content) const {
    std::string text = AsString(AesEncryptUtils::Decrypt(Bytes(content.begin(), content.end()), _aesKey));
    RequireUtf8(text);
    return text;
}

std::optional<std::string> LocalFileStorage::TryReadAccepted(const std::filesystem::path& path,
                                                             const TextCheck& accepts, std::string& reason) const {
    try {
        std::string text = ReadFileAt(path);
        if (accepts) accepts(text);
        return text;
    } catch (const std::exception& e) {
        reason = ReasonOf(e);
        return std::nullopt;
    }
}

std::string LocalFileStorage::ReadFileOrRecover(const TextCheck& accepts) const {
    if (!AesEncryptUtils::IsValidKey(_aesKey)) throw std::invalid_argument("the AES key has a wrong length");
    if (!Exists(_filePath)) return {};
    std::string reason;
    if (std::optional<std::string> text = TryReadAccepted(_filePath, accepts, reason)) return *text;

    const std::string setAside = SetAside(_filePath);
    std::string outcome;
    std::string text = RecoverFromBackup(accepts, outcome);
    Engine::Log::Warning(Engine::Log::Format("user data file ", _filePath, " cannot be read (", reason, "); ",
                                             setAside, "; ", outcome));
    return text;
}

std::string LocalFileStorage::RecoverFromBackup(const TextCheck& accepts, std::string& outcome) const {
    const fs::path backup = BackupPath();
    if (!Exists(backup)) {
        outcome = "no backup, starting from a fresh record";
        return {};
    }
    std::string reason;
    std::optional<std::string> text = TryReadAccepted(backup, accepts, reason);
    if (!text) {
        outcome = "the backup cannot be read either (" + reason + "), " + SetAside(backup) +
                  "; starting from a fresh record";
        return {};
    }
    std::string error;
    if (Engine::Files::CopyFile(backup, _filePath, &error))
        outcome = "restored the backup " + backup.filename().string();
    else
        outcome = "loaded the backup " + backup.filename().string() + " but could not restore it (" + error + ")";
    return *text;
}

// The file about to be replaced becomes the backup if it reads; an unreadable one is moved aside instead, so
// neither it nor a good backup is lost.
void LocalFileStorage::KeepPreviousVersion() const {
    if (!Exists(_filePath)) return;
    std::string reason;
    if (std::optional<std::string> previous = Engine::Files::ReadAllBytes(_filePath, &reason)) {
        try {
            DecryptText(*previous);
            std::string error;
            if (!Engine::Files::WriteAllBytesAtomic(BackupPath(), *previous, &error))
                Engine::Log::Warning(Engine::Log::Format("cannot keep the backup of ", _filePath, ": ", error));
            return;
        } catch (const std::exception& e) {
            reason = ReasonOf(e);
        }
    }
    Engine::Log::Warning(Engine::Log::Format("user data file ", _filePath, " cannot be read (", reason, "); ",
                                             SetAside(_filePath), " before writing the new one"));
}

void LocalFileStorage::WriteFile(const std::string& content) const {
    const Bytes encrypted = AesEncryptUtils::Encrypt(Bytes(content.begin(), content.end()), _aesKey);
    std::string error;
    if (_filePath.has_parent_path() && !Engine::Files::CreateDirectories(_filePath.parent_path(), &error))
        throw std::runtime_error(error);
    KeepPreviousVersion();
    if (!Engine::Files::WriteAllBytesAtomic(_filePath, AsString(encrypted), &error)) throw std::runtime_error(error);
}

}  // namespace Kiv::Utils
