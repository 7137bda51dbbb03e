#pragma once
// Opening web links in the user's browser. Only http:// and https:// URLs are opened, and never through a
// shell: the opener program (xdg-open) is started with posix_spawnp and gets the URL as its one argument.
// OpenUrl does not wait for the opener; finished openers are reaped without blocking at the next OpenUrl
// call (or by ReapUrlOpeners), so no zombie processes pile up.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

// Links longer than this are refused (real ones are far shorter; a huge one only burdens the opener).
inline constexpr std::size_t MaxUrlLength = 2048;

// True for an http:// or https:// URL (the scheme in any case) of at most MaxUrlLength characters, with a
// host, without user name or password, and with only characters a URL may hold (letters beyond ASCII are
// allowed and handed on percent-encoded).
bool IsOpenableUrl(std::string_view url);

// Hands an openable URL to the opener; false with a message when the URL is refused or the opener cannot start.
bool OpenUrl(std::string_view url, std::string* error = nullptr);

// The program OpenUrl starts, looked up in PATH unless it contains a slash. "xdg-open" by default.
void SetUrlOpenerProgram(std::string program);
std::string UrlOpenerProgram();

// Replaces starting a program: accepted URLs are passed to `opener` instead. An empty function restores the
// program. Returns the previous replacement.
using UrlOpener = std::function<bool(const std::string& url, std::string* error)>;
UrlOpener SetUrlOpenerForTesting(UrlOpener opener);

// Collects opener processes that have exited; returns how many are still running.
int ReapUrlOpeners();

// Blocks until every started opener has exited (for tests that read what the opener did).
void WaitForUrlOpeners();

}  // namespace Engine
