/*
 * Covers how the data folder is chosen, created and locked. `Resolve` is tested as a function of
 * the values handed to it plus the configured names, while `Get`, `Set` and `EnsureExists` work on
 * one folder for the whole process. That shared state outlives a test, so the tests that touch it
 * configure or reset it themselves.
 */
#include "engine/platform/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/engine/platform/TempFolder.h"

namespace Engine {
namespace {

TEST(DataFolder, ResolutionPicksTheFirstSourceThatNamesAFolder) {
    DataFolder::Configure("testgame", "TESTGAME_DATA_DIR");
    struct Case {
        const char* explicitFolder;
        DataFolder::Environment environment;
        std::optional<std::filesystem::path> expected;
    };
    // Each row's environment lists the data variable, the XDG data home and the home folder. A
    // relative data variable is taken as it is, but a relative XDG path is skipped and the home
    // folder is tried next. The application name is appended only to the XDG and home results.
    const Case cases[] = {
        {"/flag", {"/env", "/xdg", "/home/u"}, "/flag"},
        {"", {"/env", "/xdg", "/home/u"}, "/env"},
        {"", {"relative/env", "/xdg", "/home/u"}, "relative/env"},
        {"", {"", "/xdg", "/home/u"}, "/xdg/testgame"},
        {"", {"", "relative/xdg", "/home/u"}, "/home/u/.local/share/testgame"},
        {"", {"", "", "/home/u"}, "/home/u/.local/share/testgame"},
        {"", {"", "", ""}, std::nullopt},
        {"", {"", "relative/xdg", ""}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("explicit='") + c.explicitFolder + "' env='" + c.environment.dataDir + "' xdg='" +
                     c.environment.xdgDataHome + "' home='" + c.environment.home + "'");
        EXPECT_EQ(DataFolder::Resolve(c.explicitFolder, c.environment), c.expected);
    }
    DataFolder::Configure("", "");  // without an application name only the explicit sources name a folder
    EXPECT_EQ(DataFolder::Resolve("", {"", "/xdg", "/home/u"}), std::nullopt);
    EXPECT_EQ(DataFolder::Resolve("", {"/env", "/xdg", "/home/u"}), std::filesystem::path("/env"));
}

// Sets an environment variable for one test and puts the old value back afterwards.
class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const std::string& value) : _name(name) {
        // The old value is copied into a string because `setenv` may invalidate the pointer that
        // `getenv` returned.
        if (const char* old = std::getenv(name)) _old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentScope() {
        // An empty optional means the variable was not set, which differs from set but empty, so
        // it is removed again.
        if (_old) ::setenv(_name, _old->c_str(), 1);
        else ::unsetenv(_name);
        // Comes after the variable is restored, so a later lookup does not see this test's folder.
        DataFolder::Reset();
    }

private:
    // Only the pointer is kept, so the name must outlive the scope; a string literal does.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DataFolder, ProcessFolderComesFromTheEnvironmentUnlessSetAndIsCreatedOnDemand) {
    Testing::TempFolder temp;
    DataFolder::Configure("testgame", "TESTGAME_DATA_DIR");
    EnvironmentScope environment("TESTGAME_DATA_DIR", (temp / "from-env" / "data").string());
    // Forgets any folder chosen earlier in the process, so that `Get` consults the variable just
    // set.
    DataFolder::Reset();

    EXPECT_EQ(DataFolder::Get(), temp / "from-env" / "data");
    // Asking for the folder does not create it; `EnsureExists` does, including the missing parent
    // `from-env`.
    EXPECT_FALSE(std::filesystem::exists(DataFolder::Get()));
    std::string error;
    ASSERT_TRUE(DataFolder::EnsureExists(&error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(temp / "from-env" / "data"));

    DataFolder::Set(temp / "from-flag");
    EXPECT_EQ(DataFolder::Get(), temp / "from-flag");
    DataFolder::Set("relative");
    EXPECT_EQ(DataFolder::Get(), std::filesystem::current_path() / "relative");
}

TEST(DataFolder, EnsureExistsReportsAFileInTheWay) {
    Testing::TempFolder temp;
    std::filesystem::path blocker = temp / "blocker";
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // folder is tried.
    std::ofstream(blocker) << "a file, not a folder";
    DataFolder::Set(blocker);
    std::string error;
    EXPECT_FALSE(DataFolder::EnsureExists(&error));
    EXPECT_NE(error.find("blocker"), std::string::npos) << error;
    DataFolder::Reset();
}

TEST(DataFolderLock, ASecondHolderIsRefusedWithTheFolderNamedUntilTheFirstLetsGo) {
    Testing::TempFolder temp;
    std::optional<DataFolderLock> first = DataFolderLock::Acquire(temp.Path());
    ASSERT_TRUE(first);
    std::string error;
    EXPECT_FALSE(DataFolderLock::Acquire(temp.Path(), &error));
    EXPECT_NE(error.find(temp.Path().string()), std::string::npos) << error;
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    // Emptying the optional destroys the lock object, which releases the folder.
    first.reset();
    EXPECT_TRUE(DataFolderLock::Acquire(temp.Path()));
    EXPECT_FALSE(DataFolderLock::Acquire(temp / "missing", &error));
}

}  // namespace
}  // namespace Engine
