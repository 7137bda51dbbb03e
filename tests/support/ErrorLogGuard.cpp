// Linked into every test program: a test fails on any error logged while it runs that no LogCapture of the
// test took in. A test that expects an error declares it by capturing the log and checking the line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "engine/core/Log.h"

namespace {

class ErrorLogGuard : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        _previous = Engine::Log::SetSink([](Engine::LogLevel level, std::string_view text) {
            std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
            if (level == Engine::LogLevel::Error) ADD_FAILURE() << "unexpected error logged: " << text;
        });
    }
    void OnTestEnd(const testing::TestInfo&) override { Engine::Log::SetSink(std::move(_previous)); }

private:
    static const char* LevelName(Engine::LogLevel level) {
        switch (level) {
            case Engine::LogLevel::Info: return "info";
            case Engine::LogLevel::Warning: return "warning";
            case Engine::LogLevel::Error: return "error";
        }
        return "?";
    }

    Engine::Log::Sink _previous;
};

const bool g_installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ErrorLogGuard);
    return true;
}();

}  // namespace
