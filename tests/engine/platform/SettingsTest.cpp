#include "engine/platform/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "tests/engine/platform/TempFolder.h"

namespace Engine {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        settings.DefineString("AesKey", "qzvplmotr7946kew");
        settings.DefineInt("maxFps", 60);
        settings.DefineFloat("volume", 0.8f);
        settings.DefineBool("fullscreen", false);
    }

    std::filesystem::path WriteFile(std::string_view text) {
        std::filesystem::path path = temp / "settings.json";
        EXPECT_TRUE(Files::WriteAllBytesAtomic(path, text));
        return path;
    }

    void ExpectDefaults() const {
        EXPECT_EQ(settings.GetString("AesKey"), "qzvplmotr7946kew");
        EXPECT_EQ(settings.GetInt("maxFps"), 60);
        EXPECT_EQ(settings.GetFloat("volume"), 0.8f);
        EXPECT_FALSE(settings.GetBool("fullscreen"));
    }

    Testing::TempFolder temp;
    Settings settings;
};

// Asserts that `call` throws a SettingsError whose message contains every fragment.
template <typename Call>
void ExpectSettingsError(Call call, std::initializer_list<std::string> fragments) {
    try {
        call();
        ADD_FAILURE() << "no SettingsError";
    } catch (const SettingsError& e) {
        for (const std::string& fragment : fragments) EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos)
            << "'" << fragment << "' missing in: " << e.what();
    }
}

TEST_F(SettingsTest, DefaultsApplyWithoutAFile) {
    EXPECT_FALSE(settings.LoadFileIfExists(temp / "settings.json"));
    ExpectDefaults();
}

TEST_F(SettingsTest, FileOverridesOnlyTheKeysItNames) {
    std::filesystem::path path = WriteFile(R"({
        // comments are allowed
        "AesKey": "0123456789abcdef0123456789abcdef",
        "volume": 1,
        "fullscreen": true
    })");
    EXPECT_TRUE(settings.LoadFileIfExists(path));
    EXPECT_EQ(settings.GetString("AesKey"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(settings.GetFloat("volume"), 1.0f);  // an int is fine for a float
    EXPECT_TRUE(settings.GetBool("fullscreen"));
    EXPECT_EQ(settings.GetInt("maxFps"), 60);

    settings.ResetToDefaults();
    ExpectDefaults();
}

TEST_F(SettingsTest, UnknownKeysAreIgnoredWithOneWarningEachNamingKeyAndFile) {
    std::filesystem::path path = WriteFile(R"({"colour": 1, "maxFps": 30, "speed": {"x": 2}})");
    LogCapture log;
    settings.LoadFile(path);
    EXPECT_EQ(settings.GetInt("maxFps"), 30);
    ASSERT_EQ(log.Count(LogLevel::Warning), 2);
    for (const char* key : {"\"colour\"", "\"speed\""}) {
        EXPECT_EQ(log.Count(LogLevel::Warning, key), 1) << key;
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, path.string()), 2);
    EXPECT_FALSE(settings.IsDefined("colour"));
}

TEST_F(SettingsTest, WrongTypeNamesFileKeyExpectedAndFoundTypeAndChangesNothing) {
    struct Case {
        const char* json;
        const char* key;
        const char* expected;
        const char* found;
    };
    const Case cases[] = {
        {R"({"maxFps": "60"})", "maxFps", "int", "string"},
        {R"({"maxFps": 2.5})", "maxFps", "int", "float"},
        {R"({"maxFps": 3000000000})", "maxFps", "int", "int 3000000000 out of range"},
        {R"({"volume": "loud"})", "volume", "float", "string"},
        {R"({"volume": 1e300})", "volume", "float", "number 1e+300 out of range"},
        {R"({"fullscreen": 1})", "fullscreen", "bool", "int"},
        {R"({"AesKey": null})", "AesKey", "string", "null"},
        {R"({"AesKey": ["a"]})", "AesKey", "string", "array"},
        {R"({"volume": 0.1, "AesKey": "new", "fullscreen": "yes"})", "fullscreen", "bool", "string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::filesystem::path path = WriteFile(c.json);
        ExpectSettingsError([&] { settings.LoadFile(path); },
                            {path.string(), std::string("\"") + c.key + "\"", std::string("expects ") + c.expected,
                             std::string("found ") + c.found});
        ExpectDefaults();
    }
}

TEST_F(SettingsTest, MalformedOrMissingFilesAreErrors) {
    std::filesystem::path path = WriteFile(R"({"maxFps": 60,})");
    ExpectSettingsError([&] { settings.LoadFile(path); }, {path.string(), "malformed JSON at byte 15", "line 1"});

    for (std::string_view text : {"", "{\"AesKey\": \"x\"", "{\"AesKey\": \"\xff\"}"}) {
        SCOPED_TRACE(text);
        path = WriteFile(text);
        ExpectSettingsError([&] { settings.LoadFile(path); }, {path.string(), "malformed JSON at byte"});
    }

    path = WriteFile("[1, 2]");
    ExpectSettingsError([&] { settings.LoadFile(path); }, {path.string(), "expected a JSON object, found array"});

    path = WriteFile("{\"maxFps\": 8e888}");  // a number no type holds
    ExpectSettingsError([&] { settings.LoadFile(path); }, {path.string(), "a number is too large to be read"});

    // Files that are no settings file at all: a FIFO would block a read for ever, a huge one is not read.
    const std::filesystem::path fifo = temp / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ExpectSettingsError([&] { settings.LoadFile(fifo); }, {fifo.string(), "not a regular file"});
    path = WriteFile("{\"AesKey\": \"" + std::string(Settings::MaxFileBytes, 'k') + "\"}");
    ExpectSettingsError([&] { settings.LoadFile(path); }, {path.string(), "larger than"});

    std::filesystem::path missing = temp / "missing.json";
    ExpectSettingsError([&] { settings.LoadFile(missing); }, {missing.string(), "No such file"});
    ExpectDefaults();
}

TEST_F(SettingsTest, SaveFileWritesOnlyChangedValuesAndLoadsBackExactly) {
    settings.SetFloat("volume", 0.3f);
    settings.SetString("AesKey", "key with \"quotes\" and 中文");
    settings.SetBool("fullscreen", true);
    settings.SetInt("maxFps", 30);
    settings.SetInt("maxFps", 60);  // back to its default: not saved

    std::filesystem::path path = temp / "sub" / "settings.json";
    std::string error;
    ASSERT_TRUE(settings.SaveFile(path, &error)) << error;
    std::string text = Files::ReadAllBytes(path).value();
    EXPECT_NE(text.find("\"volume\": 0.3\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("maxFps"), std::string::npos) << text;

    Settings loaded;
    loaded.DefineString("AesKey", "qzvplmotr7946kew");
    loaded.DefineInt("maxFps", 45);
    loaded.DefineFloat("volume", 0.8f);
    loaded.DefineBool("fullscreen", false);
    loaded.LoadFile(path);
    EXPECT_EQ(loaded.GetFloat("volume"), 0.3f);
    EXPECT_EQ(loaded.GetString("AesKey"), "key with \"quotes\" and 中文");
    EXPECT_TRUE(loaded.GetBool("fullscreen"));
    EXPECT_EQ(loaded.GetInt("maxFps"), 45);
}

TEST_F(SettingsTest, MisuseByCodeIsALogicError) {
    EXPECT_THROW(settings.GetInt("unknown"), std::logic_error);
    EXPECT_THROW(settings.GetInt("AesKey"), std::logic_error);
    EXPECT_THROW(settings.SetString("volume", "x"), std::logic_error);
    EXPECT_THROW(settings.DefineInt("maxFps", 30), std::logic_error);
    EXPECT_THROW(settings.DefineFloat("maxFps", 60.0f), std::logic_error);
    EXPECT_THROW(settings.SetFloat("volume", std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);

    settings.SetInt("maxFps", 30);
    settings.DefineInt("maxFps", 60);  // the same definition again keeps the current value
    EXPECT_EQ(settings.GetInt("maxFps"), 30);
}

}  // namespace
}  // namespace Engine
