#pragma once
// Logging to stderr. Tests capture the lines with a LogCapture.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // The one rule for a callback that throws (a component's callback, a UI event handler, a routine or its wait
    // condition): the runtime catches whatever it throws where it called it, logs one error line
    // "<callee> threw: <message>", and the frame goes on. Call it from inside a catch (...) block.
    static void CallbackError(std::string_view callee);

    // Informational lines are dropped below this level (warnings and errors always pass).
    static void SetVerbose(bool verbose);

    // Replaces where lines go; returns the previous sink. An empty sink means stderr.
    static Sink SetSink(Sink sink);

    // Streams its arguments into one string: Log::Warning(Log::Format("x=", x)).
    template <typename... Args>
    static std::string Format(const Args&... args) {
        std::ostringstream os;
        (os << ... << args);
        return os.str();
    }
};

// Collects every log line written while it lives (and keeps them off stderr).
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    // Number of lines of the given level that contain `fragment`.
    int Count(LogLevel level, std::string_view fragment = {}) const;
    bool Contains(std::string_view fragment) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    Log::Sink _previous;
};

}  // namespace Engine
