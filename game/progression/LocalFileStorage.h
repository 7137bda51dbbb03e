#pragma once
// One encrypted text file: the AES ciphertext of the UTF-8 text, nothing else. Every write replaces the file
// atomically and first keeps the previous readable version as "<file>.bak". A file that cannot be read is
// never overwritten: reading with recovery keeps it aside as "<file>.corrupt-<UTC time>" and falls back to
// the backup. A missing file, or one that holds no record, next to a backup that holds one loads the backup.
// Writes can run in the background, on the storage's own writer thread; every read waits for them first.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace Kiv::Utils {

class LocalFileStorage {
public:
    // Throws (any std::exception) for a text the caller cannot use.
    using TextCheck = std::function<void(const std::string& text)>;
    // The progress a readable text records, as measures that only grow in play (stages passed, stars, ...);
    // none when the text holds no record at all. Used to refuse silent losses of progress.
    using ProgressOf = std::function<std::optional<std::vector<long long>>(const std::string& text)>;

    // Far above any real save (they are under 2 KB): a larger file is unreadable and is set aside unread.
    static constexpr std::size_t MaxFileBytes = 4u << 20;

    LocalFileStorage(std::string aesKey, std::filesystem::path filePath);

    std::filesystem::path BackupPath() const;
    // Background writes use the function, so it changes only once they are done.
    void SetProgressOf(ProgressOf progressOf) {
        WaitForWrites();
        _progressOf = std::move(progressOf);
    }

    // Removes the temporary files of writes that were cut short (after the storage's own writes are done) ("<file>*.tmp-*" beside the file). Only safe
    // while no other process writes the file (the data folder's lock).
    void RemoveDebris() const;

    // The file's text; empty when there is no file. Throws when the file cannot be read, does not decrypt
    // (AesError; an empty file gives std::invalid_argument) or is not UTF-8.
    std::string ReadFile() const;

    // Like ReadFile, but a file that cannot be read or whose text `accepts` rejects is kept aside (one
    // warning in the log says what happened) and the backup is tried the same way; a readable backup is put
    // in place as the file before the bad one leaves it, and its text returned. A missing file, or one holding
    // no record (by the progress function), is replaced the same way by a backup that holds one. Empty text
    // when neither gives one. Never throws for bad files.
    std::string ReadFileOrRecover(const TextCheck& accepts) const;

    // Encrypts `content` and replaces the file with it, creating missing folders. The file it replaces is kept
    // as the backup when it reads, and moved aside when it does not. Throws std::runtime_error when the file
    // cannot be written; the old file is then left as it was.
    void WriteFile(const std::string& content) const;

    // As WriteFile, but the encryption and the disk work run on the storage's writer thread and the call returns
    // at once. Of several writes waiting, only the latest is made. A write that fails is logged
    // as an error, on the caller's thread, at the next call that looks (any write, read or wait), and is kept
    // as WriteError until a later write succeeds; a crash meanwhile leaves the old or the new file.
    void WriteFileInBackground(const std::string& content);
    // Returns once every write made so far is on disk or has failed.
    void WaitForWrites() const;
    // Why the latest background write that has finished failed; none when it was written. Does not wait.
    std::optional<std::string> WriteError() const;

    // The file's JSON as a T; none when there is no file or on any error (logged).
    template <typename T>
    std::optional<T> Load() const {
        if (!std::filesystem::exists(_filePath)) return std::nullopt;
        try {
            return nlohmann::json::parse(ReadFile()).get<T>();
        } catch (const std::exception& e) {
            Engine::Log::Error(Engine::Log::Format("cannot load ", _filePath, ": ", e.what()));
            return std::nullopt;
        }
    }

    // Writes `data` as JSON; an error is logged and swallowed.
    template <typename T>
    void Store(const T& data) const {
        try {
            WriteFile(nlohmann::json(data).dump());
        } catch (const std::exception& e) {
            Engine::Log::Error(Engine::Log::Format("cannot store ", _filePath, ": ", e.what()));
        }
    }

private:
    std::string ReadFileAt(const std::filesystem::path& path) const;
    std::string DecryptText(const std::string& content) const;
    std::optional<std::string> TryReadAccepted(const std::filesystem::path& path, const TextCheck& accepts,
                                               std::string& reason) const;
    std::optional<std::string> ReadableBackup(const TextCheck& accepts, std::string& outcome) const;
    std::string RecoverFromBackup(const TextCheck& accepts, std::string& outcome) const;
    std::string ReplaceEmptyWithBackup(std::string text, const TextCheck& accepts, const char* why) const;
    bool HoldsRecord(const std::string& text) const;
    void WarnOnLostProgress(const std::string& previous, std::vector<std::string>& warnings) const;
    bool PreviousVersionReads(std::vector<std::string>& warnings) const;
    void ReplaceWith(const std::string& encrypted, std::vector<std::string>& warnings) const;
    void Reported(const Engine::Files::WriteReport& report) const;

    const std::string _aesKey;
    const std::filesystem::path _filePath;
    ProgressOf _progressOf;
    mutable std::optional<std::string> _writeError;
    // Last, so it is gone (its writes finished) before the members its writes use.
    mutable Engine::Files::BackgroundWriter _writer;
};

}  // namespace Kiv::Utils
