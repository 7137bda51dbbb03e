#include "engine/platform/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/platform/Files.h"

namespace Engine {

namespace {

std::mutex g_mutex;  // the current folder
std::optional<std::filesystem::path> g_current;
std::mutex g_configurationMutex;  // the application's names; taken alone, never while waiting for g_mutex
std::string g_applicationName;
std::string g_environmentVariable;

std::string ApplicationName() {
    std::lock_guard lock(g_configurationMutex);
    return g_applicationName;
}

std::string EnvironmentVariable() {
    std::lock_guard lock(g_configurationMutex);
    return g_environmentVariable;
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The home folder from the account database, for processes started without HOME.
std::string AccountHome() {
    std::vector<char> buffer(16 * 1024);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir;
}

std::filesystem::path ResolveFromProcess() {
    std::optional<std::filesystem::path> folder = DataFolder::Resolve({}, DataFolder::ReadEnvironment());
    if (!folder) {
        const std::string variable = EnvironmentVariable();
        if (ApplicationName().empty())
            throw std::runtime_error("no data folder: none was set and no application name was configured");
        throw std::runtime_error("no data folder: none was set, and " + (variable.empty() ? "" : variable + ", ") +
                                 "XDG_DATA_HOME and HOME are empty");
    }
    return std::filesystem::absolute(*folder);
}

}  // namespace

void DataFolder::Configure(std::string applicationName, std::string environmentVariable) {
    {
        std::lock_guard lock(g_configurationMutex);
        g_applicationName = std::move(applicationName);
        g_environmentVariable = std::move(environmentVariable);
    }
    Reset();
}

std::optional<std::filesystem::path> DataFolder::Resolve(const std::filesystem::path& explicitFolder,
                                                         const Environment& environment) {
    if (!explicitFolder.empty()) return explicitFolder;
    if (!environment.dataDir.empty()) return std::filesystem::path(environment.dataDir);
    const std::string name = ApplicationName();
    if (name.empty()) return std::nullopt;
    std::filesystem::path xdgDataHome(environment.xdgDataHome);
    if (xdgDataHome.is_absolute()) return xdgDataHome / name;
    if (!environment.home.empty()) return std::filesystem::path(environment.home) / ".local" / "share" / name;
    return std::nullopt;
}

DataFolder::Environment DataFolder::ReadEnvironment() {
    Environment environment;
    if (const std::string variable = EnvironmentVariable(); !variable.empty())
        environment.dataDir = EnvironmentValue(variable.c_str());
    environment.xdgDataHome = EnvironmentValue("XDG_DATA_HOME");
    environment.home = EnvironmentValue("HOME");
    if (environment.home.empty()) environment.home = AccountHome();
    return environment;
}

void DataFolder::Set(const std::filesystem::path& folder) {
    std::filesystem::path absolute = std::filesystem::absolute(folder);
    std::lock_guard lock(g_mutex);
    g_current = std::move(absolute);
}

std::filesystem::path DataFolder::Get() {
    std::lock_guard lock(g_mutex);
    if (!g_current) g_current = ResolveFromProcess();
    return *g_current;
}

void DataFolder::Reset() {
    std::lock_guard lock(g_mutex);
    g_current.reset();
}

bool DataFolder::EnsureExists(std::string* error) {
    std::filesystem::path folder;
    try {
        folder = Get();
    } catch (const std::runtime_error& e) {
        if (error) *error = e.what();
        return false;
    }
    return Files::CreateDirectories(folder, error);
}

}  // namespace Engine

namespace Engine {

std::optional<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string* error) {
    const std::filesystem::path path = folder / FileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open the lock file \"" + path.string() + "\": " + std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(fd);
        if (error)
            *error = cause == EWOULDBLOCK
                         ? "the data folder \"" + folder.string() + "\" is in use by another running instance"
                         : "cannot lock the data folder \"" + folder.string() + "\": " + std::strerror(cause);
        return std::nullopt;
    }
    return DataFolderLock(fd);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : _fd(other._fd) { other._fd = -1; }

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        if (_fd >= 0) ::close(_fd);
        _fd = other._fd;
        other._fd = -1;
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) ::close(_fd);
}

}  // namespace Engine
