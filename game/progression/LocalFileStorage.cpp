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

// Keeps the bytes of an unreadable file under its "corrupt" name while the file itself stays where it is, so a
// good copy can replace it atomically afterwards: there is never a moment without a file at the path.
bool LinkAside(const fs::path& path, std::string& outcome) {
    const fs::path aside = CorruptPathFor(path);
    if (!Engine::Files::LinkFile(path, aside)) return false;
    outcome = "kept it aside as " + aside.filename().string();
    return true;
}

std::string ReasonOf(const std::exception& e) {
    const std::string what = e.what();
    return what.empty() ? "the file is empty" : what;
}

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

void LogWarnings(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) Engine::Log::Warning(warning);
}

}  // namespace

LocalFileStorage::LocalFileStorage(std::string aesKey, std::filesystem::path filePath)
    : _aesKey(std::move(aesKey)),
      _filePath(std::move(filePath)),
      _writer([this](const Engine::Files::WriteReport& report) { Reported(report); }) {}

std::filesystem::path LocalFileStorage::BackupPath() const { return _filePath.string() + ".bak"; }

std::string LocalFileStorage::ReadFile() const {
    WaitForWrites();
    if (!Exists(_filePath)) return {};
    return ReadFileAt(_filePath);
}

std::string LocalFileStorage::ReadFileAt(const std::filesystem::path& path) const {
    std::string error;
    std::optional<std::string> content = Engine::Files::ReadAllBytes(path, &error, MaxFileBytes);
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

bool LocalFileStorage::HoldsRecord(const std::string& text) const {
    if (!_progressOf) return true;
    try {
        return _progressOf(text).has_value();
    } catch (const std::exception&) {
        return false;
    }
}

std::string LocalFileStorage::ReadFileOrRecover(const TextCheck& accepts) const {
    if (!AesEncryptUtils::IsValidKey(_aesKey)) throw std::invalid_argument("the AES key has a wrong length");
    WaitForWrites();
    if (!Exists(_filePath)) return ReplaceEmptyWithBackup({}, accepts, "is missing");
    std::string reason;
    if (std::optional<std::string> text = TryReadAccepted(_filePath, accepts, reason)) {
        if (HoldsRecord(*text)) return *text;
        return ReplaceEmptyWithBackup(std::move(*text), accepts, "holds no record");
    }
    std::string outcome;
    std::string text = RecoverFromBackup(accepts, outcome);
    Engine::Log::Warning(Engine::Log::Format("user data file ", _filePath, " cannot be read (", reason, "); ",
                                             outcome));
    return text;
}

// A save that is missing or holds nothing must not start a fresh record while the backup holds the player's
// progress: the next writes would copy the fresh record over that backup.
std::string LocalFileStorage::ReplaceEmptyWithBackup(std::string text, const TextCheck& accepts,
                                                     const char* why) const {
    const fs::path backup = BackupPath();
    if (!Exists(backup)) return text;
    std::string outcome;
    std::optional<std::string> backupText = ReadableBackup(accepts, outcome);
    if (!backupText || !HoldsRecord(*backupText)) {
        if (!outcome.empty())
            Engine::Log::Warning(Engine::Log::Format("user data file ", _filePath, " ", why, "; ", outcome));
        return text;
    }
    std::string error;
    if (Engine::Files::CopyFile(backup, _filePath, &error))
        outcome = "loaded the backup " + backup.filename().string() + " and restored it as the file";
    else
        outcome = "loaded the backup " + backup.filename().string() + " but could not restore it (" + error + ")";
    Engine::Log::Warning(Engine::Log::Format("user data file ", _filePath, " ", why, "; ", outcome));
    return *backupText;
}

// The backup's text when it reads and passes the check; an unreadable backup is moved aside (said in `outcome`).
std::optional<std::string> LocalFileStorage::ReadableBackup(const TextCheck& accepts, std::string& outcome) const {
    std::string reason;
    std::optional<std::string> text = TryReadAccepted(BackupPath(), accepts, reason);
    if (!text) outcome = "the backup cannot be read either (" + reason + "), " + SetAside(BackupPath());
    return text;
}

// The bad file's bytes are kept under the "corrupt" name and the backup replaces the file in one atomic step;
// only where the file system cannot link is the bad file moved aside first.
std::string LocalFileStorage::RecoverFromBackup(const TextCheck& accepts, std::string& outcome) const {
    const fs::path backup = BackupPath();
    std::optional<std::string> text;
    if (Exists(backup)) text = ReadableBackup(accepts, outcome);
    if (!text) {
        const std::string setAside = SetAside(_filePath);
        outcome = (outcome.empty() ? std::string("no backup") : outcome) + "; " + setAside +
                  "; starting from a fresh record";
        return {};
    }
    std::string kept;
    const bool linked = LinkAside(_filePath, kept);
    if (!linked) kept = SetAside(_filePath);
    std::string error;
    if (Engine::Files::CopyFile(backup, _filePath, &error))
        outcome = kept + "; restored the backup " + backup.filename().string();
    else
        outcome = kept + "; loaded the backup " + backup.filename().string() + " but could not restore it (" +
                  error + ")";
    return *text;
}

void LocalFileStorage::RemoveDebris() const {
    WaitForWrites();
    const fs::path folder = _filePath.has_parent_path() ? _filePath.parent_path() : fs::path(".");
    const std::string prefix = _filePath.filename().string();
    std::error_code code;
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || name.find(".tmp-", prefix.size()) == std::string::npos) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError))
            Engine::Log::Info(Engine::Log::Format("removed the leftover of an interrupted write: ", it->path()));
    }
}

// A previous version with less progress than the backup it replaces means progress was lost somewhere; the
// write goes on (the newer record is the truth) but says so.
void LocalFileStorage::WarnOnLostProgress(const std::string& previous, std::vector<std::string>& warnings) const {
    if (!_progressOf || !Exists(BackupPath())) return;
    try {
        std::optional<std::vector<long long>> now = _progressOf(previous);
        std::string reason;
        std::optional<std::string> backupText = TryReadAccepted(BackupPath(), {}, reason);
        if (!backupText) return;
        std::optional<std::vector<long long>> kept = _progressOf(*backupText);
        if (!kept) return;
        bool less = !now;
        for (std::size_t i = 0; now && i < kept->size() && i < now->size(); ++i) less = less || (*now)[i] < (*kept)[i];
        if (less)
            warnings.push_back(Engine::Log::Format("the backup ", BackupPath().filename(),
                                                   " is replaced by a record with less progress than it holds"));
    } catch (const std::exception&) {
    }
}

// Whether the file about to be replaced reads and so may become the backup; an unreadable one is moved aside
// instead, so neither it nor a good backup is lost.
bool LocalFileStorage::PreviousVersionReads(std::vector<std::string>& warnings) const {
    if (!Exists(_filePath)) return false;
    std::string reason;
    if (std::optional<std::string> previous = Engine::Files::ReadAllBytes(_filePath, &reason, MaxFileBytes)) {
        try {
            WarnOnLostProgress(DecryptText(*previous), warnings);
            return true;
        } catch (const std::exception& e) {
            reason = ReasonOf(e);
        }
    }
    warnings.push_back(Engine::Log::Format("user data file ", _filePath, " cannot be read (", reason, "); ",
                                           SetAside(_filePath), " before writing the new one"));
    return false;
}

// The previous version becomes the backup by a rename once the new file is complete on disk, rather than by a
// copy that would need syncs of its own. Runs on the caller's thread or the writer's: it logs nothing itself.
void LocalFileStorage::ReplaceWith(const std::string& encrypted, std::vector<std::string>& warnings) const {
    std::string error;
    if (_filePath.has_parent_path() && !Engine::Files::CreateDirectories(_filePath.parent_path(), &error))
        throw std::runtime_error(error);
    const fs::path previousAs = PreviousVersionReads(warnings) ? BackupPath() : fs::path();
    if (!Engine::Files::ReplaceKeepingPrevious(_filePath, encrypted, previousAs, &error, &warnings))
        throw std::runtime_error(error);
}

void LocalFileStorage::WriteFile(const std::string& content) const {
    const Bytes encrypted = AesEncryptUtils::Encrypt(Bytes(content.begin(), content.end()), _aesKey);
    WaitForWrites();  // a write still in the background came first
    std::vector<std::string> warnings;
    try {
        ReplaceWith(AsString(encrypted), warnings);
    } catch (const std::exception&) {
        LogWarnings(warnings);
        throw;
    }
    LogWarnings(warnings);
}

// The encryption runs on the writer's thread as well: the process's first use of the cipher sets up the crypto
// library, several million instructions the game's thread should not spend in the middle of play.
void LocalFileStorage::WriteFileInBackground(const std::string& content) {
    _writer.Submit([this, content] {
        Engine::Files::WriteReport report;
        try {
            ReplaceWith(AsString(AesEncryptUtils::Encrypt(Bytes(content.begin(), content.end()), _aesKey)),
                        report.warnings);
        } catch (const std::exception& e) {
            report.error = e.what();
        }
        return report;
    });
}

void LocalFileStorage::WaitForWrites() const { _writer.Wait(); }

std::optional<std::string> LocalFileStorage::WriteError() const {
    _writer.ReportFinished();
    return _writeError;
}

// Called on the owner's thread for each background write that has finished, in the order they were made.
void LocalFileStorage::Reported(const Engine::Files::WriteReport& report) const {
    LogWarnings(report.warnings);
    if (report.error.empty()) {
        _writeError.reset();
        return;
    }
    Engine::Log::Error(Engine::Log::Format("cannot save ", _filePath.filename(), ": ", report.error));
    _writeError = report.error;
}

}  // namespace Kiv::Utils
