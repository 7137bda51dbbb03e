/*
 * Sends each line to one sink shared by the whole process or, while that sink is empty, to stderr.
 * Info lines are dropped before that when verbose output is off, so a sink does not see them
 * either. A LogCapture installs itself as the sink and puts the former one back when destroyed, so
 * nested captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <exception>

namespace Engine {

namespace {

Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

bool& Verbose() {
    static bool verbose = true;
    return verbose;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    if (level == LogLevel::Info && !Verbose()) return;
    if (auto& sink = CurrentSink()) {
        sink(level, message);
        return;
    }
    // A string_view need not end in a zero byte, so the precision passes its length.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

void Log::SetVerbose(bool verbose) { Verbose() = verbose; }

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture() {
    _previous = Log::SetSink([this](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
    });
}

void Log::CallbackError(std::string_view callee) {
    try {
        // Rethrows the exception being handled to learn its type; with none active this calls
        // std::terminate.
        throw;
    } catch (const std::exception& e) {
        Error(Format(callee, " threw: ", e.what()));
    } catch (...) {
        Error(Format(callee, " threw: an exception that is not a std::exception"));
    }
}

LogCapture::~LogCapture() { Log::SetSink(std::move(_previous)); }

// The default empty fragment is found in any text, so it counts every line of the level.
int LogCapture::Count(LogLevel level, std::string_view fragment) const {
    int n = 0;
    for (const auto& line : _lines)
        if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& line : _lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace Engine
