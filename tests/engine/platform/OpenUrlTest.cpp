#include "engine/platform/OpenUrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Files.h"
#include "tests/engine/platform/TempFolder.h"

namespace Engine {
namespace {

// Puts the real opener back after a test replaced it.
struct OpenerScope {
    OpenerScope() : program(UrlOpenerProgram()) {}
    ~OpenerScope() {
        SetUrlOpenerForTesting({});
        SetUrlOpenerProgram(program);
        WaitForUrlOpeners();
    }
    std::string program;
};

TEST(OpenUrl, OnlyHttpLinksReachTheOpenerAndUnchanged) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/path?q=1&r=$(id);x#frag", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"HtTp://host:8080", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"mailto:someone@example.com", false},
        {"http:example.com", false},
        {"httpx://example.com", false},
        {" https://example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n", false},
        {"https://example.com/\t", false},
        {"https://example.com/\x7f", false},
        {"http://", false},
        {"https:///etc/passwd", false},
    };
    OpenerScope scope;
    std::vector<std::string> received;
    SetUrlOpenerForTesting([&](const std::string& url, std::string*) {
        received.push_back(url);
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        received.clear();
        std::string error;
        EXPECT_EQ(OpenUrl(c.url, &error), c.opened);
        EXPECT_EQ(IsOpenableUrl(c.url), c.opened);
        EXPECT_EQ(received, c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_EQ(error.empty(), c.opened) << error;
    }
}

TEST(OpenUrl, StartedProgramGetsTheUrlAsItsOneArgument) {
    Testing::TempFolder temp;
    std::filesystem::path script = temp / "opener";
    std::filesystem::path output = temp / "received";
    ASSERT_TRUE(Files::WriteAllBytesAtomic(
        script, "#!/bin/sh\nprintf '%s\\n' \"$#\" > '" + output.string() + "'\nprintf '%s' \"$1\" >> '" +
                    output.string() + "'\n"));
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    OpenerScope scope;
    SetUrlOpenerProgram(script.string());
    const std::string url = "https://example.com/a?b=1&c='x'\"y\"`id`$(id);echo|cat>z";
    std::string error;
    ASSERT_TRUE(OpenUrl(url, &error)) << error;
    WaitForUrlOpeners();
    EXPECT_EQ(ReapUrlOpeners(), 0);
    EXPECT_EQ(Files::ReadAllBytes(output), "1\n" + url);
    EXPECT_EQ(temp.Names(), (std::set<std::string>{"opener", "received"}));
}

TEST(OpenUrl, MissingProgramIsReportedNotFatal) {
    OpenerScope scope;
    SetUrlOpenerProgram("/nonexistent/url-opener");
    std::string error;
    EXPECT_FALSE(OpenUrl("https://example.com", &error));
    EXPECT_NE(error.find("/nonexistent/url-opener"), std::string::npos) << error;
    EXPECT_EQ(ReapUrlOpeners(), 0);
}

}  // namespace
}  // namespace Engine
