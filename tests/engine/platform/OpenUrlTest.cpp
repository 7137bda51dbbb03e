/*
 * Checks which links reach the program that opens them, what that program receives, and how a
 * failed start is reported. The first test swaps in a callback that records the URLs, so no
 * program is started; the other two set a program path and let OpenUrl try to start it. The opener
 * and its program outlive a single test, so each test holds an OpenerScope that puts them back. A
 * test that reads what the program wrote must call WaitForUrlOpeners first.
 */
#include "engine/platform/OpenUrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/Files.h"
#include "tests/engine/platform/TempFolder.h"

namespace Engine {
namespace {

// Puts the real opener back after a test replaced it.
struct OpenerScope {
    // Remembers the program on construction, so the scope must exist before a test calls
    // SetUrlOpenerProgram.
    OpenerScope() : program(UrlOpenerProgram()) {}
    ~OpenerScope() {
        // The test callback captures locals by reference, so it must not stay installed after the
        // test.
        SetUrlOpenerForTesting({});
        SetUrlOpenerProgram(program);
        WaitForUrlOpeners();
    }
    std::string program;
};

TEST(OpenUrl, OnlyWellFormedHttpLinksReachTheOpener) {
    struct Case {
        std::string url;
        bool opened;
        std::string passed = {};  // what the opener gets when it is not the URL itself
    };
    // The two long links are 2020 and 3020 characters, so the length limit lies somewhere between
    // them.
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
        // Characters no URL may hold, user-info, broken escapes, overlong links.
        {"https://example.com/\"x\"", false},
        {"https://example.com/a|b", false},
        {"https://example.com/<script>", false},
        {"https://example.com/`id`", false},
        {"https://example.com/a\\b", false},
        {"https://example.com/{x}", false},
        {"https://user:pw@example.com/", false},
        {"https://@example.com/", false},
        {"https://:8080/", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://example.com/" + std::string(3000, 'a'), false},
        {"https://example.com/" + std::string(2000, 'a'), true},
        {"https://example.com/a%20b?x=%E4%B8%AD", true},
        {"https://[::1]:8080/p", true},
        // Letters beyond ASCII are handed on percent-encoded.
        {"https://example.com/\u4e2d\u6587", true, "https://example.com/%E4%B8%AD%E6%96%87"},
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
        const std::string passed = c.passed.empty() ? c.url : c.passed;
        // Checks count and content at once: an accepted link arrives exactly once, a refused one
        // not at all.
        EXPECT_EQ(received, c.opened ? std::vector<std::string>{passed} : std::vector<std::string>{});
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
    // The script is started as a program, so it needs the execute bit.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    // Declared after temp and so destroyed first: its wait for the openers ends before the
    // script's folder is removed.
    OpenerScope scope;
    SetUrlOpenerProgram(script.string());
    // A shell parsing this link would expand $(id) and split it at the semicolon; the script must
    // still count one argument and receive the text unchanged.
    const std::string url = "https://example.com/a?b=1&c='x'$(id);echo*";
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
    // A failed start leaves no child process to collect.
    EXPECT_EQ(ReapUrlOpeners(), 0);
}

}  // namespace
}  // namespace Engine
