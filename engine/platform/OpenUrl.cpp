/*
 * Checks a link, percent-encodes it and starts the opener program on it without waiting for it to
 * finish. Every call first collects openers that have exited, then Rejection decides, and only an
 * accepted URL reaches the test replacement or SpawnOpener. The pid of a started opener stays in a
 * list until Collect finds the process gone. One mutex guards that list, the program name and the
 * replacement.
 */
#include "engine/platform/OpenUrl.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

extern char** environ;

namespace Engine {

namespace {

// Guards the three variables below.
std::mutex g_mutex;
std::string g_program = "xdg-open";
UrlOpener g_testOpener;
std::vector<pid_t> g_running;

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Only `text` is lowered, so the prefix must be given in lower case.
        if (c != prefix[i]) return false;
    }
    return true;
}

// Characters a URL may hold as they are (RFC 3986: unreserved, reserved, and '%' of an escape).
bool IsUrlCharacter(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Why `url` must not be opened, or nothing when it may be. Letters beyond ASCII are fine (they are percent-encoded
// before the opener sees them); an ASCII character no URL may hold is refused, so nothing depends on how the
// opener program quotes its argument.
std::optional<std::string> Rejection(std::string_view url) {
    if (url.size() > MaxUrlLength) return "the URL is longer than " + std::to_string(MaxUrlLength) + " characters";
    std::string_view rest;
    // What follows the scheme is kept for the host test further down; 7 and 8 are the lengths of
    // the two prefixes.
    if (StartsWithIgnoringCase(url, "http://")) rest = url.substr(7);
    else if (StartsWithIgnoringCase(url, "https://")) rest = url.substr(8);
    else return "only http:// and https:// URLs are opened";
    for (std::size_t i = 0; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c >= 0x80) continue;
        if (c <= 0x20 || c == 0x7f) return "the URL contains a space or a control character";
        if (!IsUrlCharacter(c)) return std::string("the URL contains the character '") + url[i] + "'";
        if (c == '%' && (i + 2 >= url.size() || !IsHexDigit(url[i + 1]) || !IsHexDigit(url[i + 2])))
            return "the URL contains a '%' that starts no escape";
    }
    // The authority ends at the first '/', '?' or '#'; without one, find_first_of returns npos and
    // substr takes the whole rest.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty()) return "the URL names no host";
    if (authority.find('@') != std::string_view::npos) return "the URL carries a user name or password";
    // Cuts off a port at the last colon, unless the authority ends in ']', where the colons belong
    // to an IPv6 address. "[::1]:80" gives "[::1]", and "[::1]" stays whole.
    const std::string_view host = authority.substr(0, authority.rfind(':') == std::string_view::npos ||
                                                          authority.back() == ']'
                                                      ? authority.size()
                                                      : authority.rfind(':'));
    if (host.empty()) return "the URL names no host";
    return std::nullopt;
}

// The URL with every byte beyond ASCII written as %XX, as a browser sends it.
std::string PercentEncoded(std::string_view url) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A byte gives its high half first: "é" in UTF-8 is C3 A9 and becomes "%C3%A9". An
            // existing '%' is below 0x80 and is copied, so escapes are not encoded twice.
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// posix_spawn's option objects, destroyed when they go out of scope.
struct SpawnOptions {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnOptions() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        // The opener reads nothing from us, and starts with no blocked signals and SIGPIPE not ignored.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // The signal mask and ignored signals outlast exec, so without these settings the opener
        // would inherit ours.
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        // The mask and the default set take effect only with their flags set.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnOptions() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    // Not copyable, since two owners would destroy the same option objects twice.
    SpawnOptions(const SpawnOptions&) = delete;
    SpawnOptions& operator=(const SpawnOptions&) = delete;
};

// Takes both strings by value because posix_spawnp wants an argument array of writable char
// pointers. The result is an error number returned directly, not through errno.
bool SpawnOpener(std::string program, std::string url, std::string* error) {
    SpawnOptions options;
    char* arguments[] = {program.data(), url.data(), nullptr};
    pid_t pid = 0;
    int result = posix_spawnp(&pid, program.c_str(), &options.actions, &options.attributes, arguments, environ);
    if (result != 0)
        return Fail(error, "cannot start \"" + program + "\": " + std::generic_category().message(result));
    // The child is recorded only after a successful start, so the list holds real pids alone.
    std::lock_guard lock(g_mutex);
    g_running.push_back(pid);
    return true;
}

// Whether the child is gone: it exited, or someone else already collected it.
bool Collect(pid_t pid, int options) {
    // With WNOHANG, waitpid returns 0 while the child still runs; with options 0 it blocks. A wait
    // broken by a signal (EINTR) is repeated, and another error, such as ECHILD, counts as gone so
    // that the pid leaves the list.
    for (;;) {
        int status = 0;
        pid_t result = ::waitpid(pid, &status, options);
        if (result == pid) return true;
        if (result == 0) return false;
        if (errno != EINTR) return true;
    }
}

}  // namespace

bool IsOpenableUrl(std::string_view url) { return !Rejection(url); }

bool OpenUrl(std::string_view url, std::string* error) {
    ReapUrlOpeners();
    if (std::optional<std::string> reason = Rejection(url)) return Fail(error, "refusing to open a link: " + *reason);
    UrlOpener testOpener;
    std::string program;
    {
        // Copies are taken so that the lock is released before the opener runs: SpawnOpener locks
        // the same mutex again, and a replacement may call back into these functions.
        std::lock_guard lock(g_mutex);
        testOpener = g_testOpener;
        program = g_program;
    }
    if (testOpener) return testOpener(PercentEncoded(url), error);
    return SpawnOpener(std::move(program), PercentEncoded(url), error);
}

void SetUrlOpenerProgram(std::string program) {
    std::lock_guard lock(g_mutex);
    g_program = std::move(program);
}

std::string UrlOpenerProgram() {
    std::lock_guard lock(g_mutex);
    return g_program;
}

UrlOpener SetUrlOpenerForTesting(UrlOpener opener) {
    std::lock_guard lock(g_mutex);
    // After the swap the parameter holds the previous replacement, which the caller can pass back
    // later to restore it.
    std::swap(g_testOpener, opener);
    return opener;
}

int ReapUrlOpeners() {
    std::lock_guard lock(g_mutex);
    std::erase_if(g_running, [](pid_t pid) { return Collect(pid, WNOHANG); });
    return static_cast<int>(g_running.size());
}

void WaitForUrlOpeners() {
    // The lock is held through the whole wait, so other calls that need it block until the last
    // opener has exited.
    std::lock_guard lock(g_mutex);
    for (pid_t pid : g_running) Collect(pid, 0);
    g_running.clear();
}

}  // namespace Engine
