/*
 * Pins down a typed key-value store: code defines keys with defaults, a JSON file or a setter
 * replaces values, and SaveFile writes what differs from the defaults. The fixture defines four
 * keys and writes its JSON into a temporary folder. Two kinds of bad input are kept apart: a bad
 * value in a readable file gives a warning and the default, while a file that cannot be read or
 * parsed throws SettingsError. Keys must be defined before a load, since a file's undefined keys
 * are skipped with a warning.
 */
#include "engine/platform/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "tests/engine/platform/TempFolder.h"

namespace Engine {
namespace {

// The framework builds a new fixture for each test, so folder and settings start fresh and no
// value leaks from one test to the next.
class SettingsTest : public ::testing::Test {
protected:
    // The same defaults are spelled out again in ExpectDefaults and in the bad-value and save
    // tests, so a change here must be made there too.
    SettingsTest() {
        settings.DefineString("AesKey", "qzvplmotr7946kew");
        settings.DefineInt("maxFps", 60);
        settings.DefineFloat("volume", 0.8f);
        settings.DefineBool("fullscreen", false);
    }

    // Each call replaces the same settings.json, so a test has just its latest text on disk. A
    // failed write marks the test as failed but still returns the path.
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
    // An exception of another type is not caught here and fails the test through the framework.
    // The fragments are searched one by one, so their order in the message does not matter.
    try {
        call();
        ADD_FAILURE() << "no SettingsError";
    } catch (const SettingsError& e) {
        for (const std::string& fragment : fragments) EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos)
            << "'" << fragment << "' missing in: " << e.what();
    }
}

TEST_F(SettingsTest, DefaultsApplyWithoutAFile) {
    // A missing file is an ordinary case for LoadFileIfExists, which returns false; LoadFile
    // throws for the same situation.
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
    // The nested object counts as one unknown key: the x inside it gets no warning of its own.
    ASSERT_EQ(log.Count(LogLevel::Warning), 2);
    for (const char* key : {"\"colour\"", "\"speed\""}) {
        EXPECT_EQ(log.Count(LogLevel::Warning, key), 1) << key;
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, path.string()), 2);
    EXPECT_FALSE(settings.IsDefined("colour"));
}

// A bad value of one key puts that key back to its default with one warning naming the file, the key, what it
// expects and what it found; every other key of the file still applies.
TEST_F(SettingsTest, ABadValueFallsBackToItsDefaultWithOneWarningAndTheRestApplies) {
    struct Case {
        const char* json;
        const char* key;
        const char* reason;
    };
    // The range rows fail at different stages. 3000000000 is a whole number above the int limit of
    // 2147483647; 1e300 fits a double but not a float, whose limit is about 3.4e38; 8e888 fits not
    // even a double, so the message quotes it as written in the file.
    const Case cases[] = {
        {R"({"maxFps": "60"})", "maxFps", "expects int, found string"},
        {R"({"maxFps": 2.5})", "maxFps", "expects int, found float"},
        {R"({"maxFps": 3000000000})", "maxFps", "expects int, found int 3000000000 out of range"},
        {R"({"maxFps": 8e888})", "maxFps", "expects int, found number 8e888 out of range"},
        {R"({"volume": "loud"})", "volume", "expects float, found string"},
        {R"({"volume": 1e300})", "volume", "expects float, found number 1e+300 out of range"},
        {R"({"volume": -1e999})", "volume", "expects float, found number -1e999 out of range"},
        {R"({"fullscreen": 1})", "fullscreen", "expects bool, found int"},
        {R"({"AesKey": null})", "AesKey", "expects string, found null"},
        {R"({"AesKey": ["a"]})", "AesKey", "expects string, found array"},
        {R"({"gain": 9})", "gain", "refuses 9.0, outside 0.25 to 4.0"},
        {R"({"rate": -3})", "rate", "refuses -3, outside 0 to 10"},
        {R"({"cap": "fast"})", "cap", R"(refuses "fast", none of "30", "60", "unlimited")"},
    };
    // The last three rows use keys the fixture lacks; without these definitions they would be
    // reported as unknown instead of refused.
    settings.DefineFloat("gain", 1.0f, 0.25f, 4.0f);
    settings.DefineInt("rate", 5, 0, 10);
    settings.DefineChoice("cap", "60", {"30", "60", "unlimited"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        settings.ResetToDefaults();
        settings.SetBool("fullscreen", true);  // a value from before the load, for the bad key to replace
        std::string text = c.json;
        // Position 1 is just after the opening brace, so the good values come before the bad one.
        // When both name the same key, as in "volume": 0.25 followed later by "volume": "loud",
        // the later entry counts and the result must be the default 0.8, not 0.25.
        text.insert(1, R"("volume": 0.25, "fullscreen": true, "AesKey": "from the file",  "rate": 7, )");
        const std::filesystem::path path = WriteFile(text);
        LogCapture log;
        settings.LoadFile(path);
        // Asserted, because the failure message below reads the first log line.
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, std::string("key \"") + c.key + "\": " + c.reason), 1)
            << log.Lines()[0].text;
        EXPECT_EQ(log.Count(LogLevel::Warning, path.string()), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, "using the default"), 1);
        const std::string key = c.key;
        EXPECT_EQ(settings.GetFloat("volume"), key == "volume" ? 0.8f : 0.25f);
        // The default is false, while both the earlier SetBool and the good part of the file say
        // true; false therefore proves that the bad value reset the key.
        EXPECT_EQ(settings.GetBool("fullscreen"), key != "fullscreen");
        EXPECT_EQ(settings.GetString("AesKey"), key == "AesKey" ? "qzvplmotr7946kew" : "from the file");
        EXPECT_EQ(settings.GetInt("rate"), key == "rate" ? 5 : 7);
        // No good entry sets gain or cap, so their defaults hold in each row, including the rows
        // that try to change them.
        EXPECT_EQ(settings.GetFloat("gain"), 1.0f);
        EXPECT_EQ(settings.GetString("cap"), "60");
    }
}

TEST_F(SettingsTest, RangesAndChoicesHoldForCodeToo) {
    settings.DefineFloat("gain", 1.0f, 0.25f, 4.0f);
    settings.DefineChoice("cap", "60", {"30", "60", "unlimited"});
    // The check returns the reason for a refusal, or nullopt to accept the value.
    settings.DefineString("key", "Space", [](const std::string& t) -> std::optional<std::string> {
        if (t.empty()) return "refuses an empty name";
        return std::nullopt;
    });
    // The upper bound itself is allowed; 4.01 just above it is refused and leaves the 4.0 in
    // place.
    settings.SetFloat("gain", 4.0f);
    EXPECT_THROW(settings.SetFloat("gain", 4.01f), std::invalid_argument);
    EXPECT_EQ(settings.GetFloat("gain"), 4.0f);
    EXPECT_THROW(settings.SetString("cap", "29"), std::invalid_argument);
    EXPECT_THROW(settings.SetString("key", ""), std::invalid_argument);
    EXPECT_EQ(settings.GetString("key"), "Space");
    // A default must pass its own rule: 5 lies outside 0 to 1, and "x" is not among the choices.
    EXPECT_THROW(settings.DefineFloat("bad", 5.0f, 0.0f, 1.0f), std::logic_error);
    EXPECT_THROW(settings.DefineChoice("bad2", "x", {"a"}), std::logic_error);
}

TEST_F(SettingsTest, MalformedOrMissingFilesAreErrors) {
    std::filesystem::path path = WriteFile(R"({"maxFps": 60,})");
    // The closing brace after the stray comma is the 15th byte, counted from 1: the brace, 8 for
    // the quoted key, colon, space, two digits and the comma make 14.
    ExpectSettingsError([&] { settings.LoadFile(path); }, {path.string(), "malformed JSON at byte 15", "line 1"});

    // An empty file, an object without its closing brace, and a byte that never occurs in UTF-8.
    for (std::string_view text : {"", "{\"AesKey\": \"x\"", "{\"AesKey\": \"\xff\"}"}) {
        SCOPED_TRACE(text);
        path = WriteFile(text);
        ExpectSettingsError([&] { settings.LoadFile(path); }, {path.string(), "malformed JSON at byte"});
    }

    path = WriteFile("[1, 2]");
    ExpectSettingsError([&] { settings.LoadFile(path); }, {path.string(), "expected a JSON object, found array"});

    // Files that are no settings file at all: a FIFO would block a read for ever, a huge one is not read.
    const std::filesystem::path fifo = temp / "fifo.json";
    // The owner may read the FIFO, so the refusal comes from the kind of file and not from its
    // permissions.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ExpectSettingsError([&] { settings.LoadFile(fifo); }, {fifo.string(), "not a regular file"});
    // The value alone fills the limit and the JSON around it adds 14 bytes. The text is well
    // formed, so its size is the one reason to refuse it.
    path = WriteFile("{\"AesKey\": \"" + std::string(Settings::MaxFileBytes, 'k') + "\"}");
    ExpectSettingsError([&] { settings.LoadFile(path); }, {path.string(), "larger than"});

    std::filesystem::path missing = temp / "missing.json";
    ExpectSettingsError([&] { settings.LoadFile(missing); }, {missing.string(), "No such file"});
    // None of the failed loads may leave a value behind, not even the cut-off text that had
    // already given AesKey as x.
    ExpectDefaults();
}

TEST_F(SettingsTest, SaveFileWritesOnlyChangedValuesAndLoadsBackExactly) {
    settings.SetFloat("volume", 0.3f);
    settings.SetString("AesKey", "key with \"quotes\" and 中文");
    settings.SetBool("fullscreen", true);
    settings.SetInt("maxFps", 30);
    settings.SetInt("maxFps", 60);  // back to its default: not saved

    // The folder sub does not exist yet, so SaveFile has to create it.
    std::filesystem::path path = temp / "sub" / "settings.json";
    std::string error;
    ASSERT_TRUE(settings.SaveFile(path, &error)) << error;
    std::string text = Files::ReadAllBytes(path).value();
    // 0.3f is not exactly 0.3 and widened to double would print as 0.30000001192092896. The line
    // break right after 0.3 rules out further digits, and the short form must still read back as
    // the same float.
    EXPECT_NE(text.find("\"volume\": 0.3\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("maxFps"), std::string::npos) << text;

    Settings loaded;
    loaded.DefineString("AesKey", "qzvplmotr7946kew");
    // The default differs from the first 60 on purpose: had maxFps been saved, the load would give
    // 60 instead of 45.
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
    // A second definition must match the first: here the default differs, on the next line the
    // type, although 60 is the same number.
    EXPECT_THROW(settings.DefineInt("maxFps", 30), std::logic_error);
    EXPECT_THROW(settings.DefineFloat("maxFps", 60.0f), std::logic_error);
    // std::invalid_argument derives from std::logic_error, so this expects the narrower type for a
    // refused value than for a wrong key or type.
    EXPECT_THROW(settings.SetFloat("volume", std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);

    settings.SetInt("maxFps", 30);
    settings.DefineInt("maxFps", 60);  // the same definition again keeps the current value
    EXPECT_EQ(settings.GetInt("maxFps"), 30);
}

// Code that keeps values it read relies on the revision moving at every change and at nothing else.
TEST_F(SettingsTest, RevisionMovesAtEveryChangeAndNotAtReadsOrRefusedWrites) {
    const struct {
        const char* what;
        std::function<void(Settings&)> change;
    } rows[] = {
        {"define", [](Settings& s) { s.DefineBool("showFps", false); }},
        {"set", [](Settings& s) { s.SetFloat("volume", 0.5f); }},
        {"reset one", [](Settings& s) { s.Reset("volume"); }},
        {"reset all", [](Settings& s) { s.ResetToDefaults(); }},
        {"load", [](Settings& s) { s.LoadText(R"({"maxFps": 30})", "test"); }},
    };
    // The rows build on each other in one Settings: "reset one" undoes the value from "set", and
    // "reset all" then finds each value at its default and must move the revision all the same.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::uint64_t before = settings.revision();
        row.change(settings);
        // The step may be larger than one; callers can rely on the number growing, not on how far.
        EXPECT_GT(settings.revision(), before);
    }
    const std::uint64_t before = settings.revision();
    settings.GetFloat("volume");
    settings.DefineInt("maxFps", 60);  // the same definition again changes nothing
    EXPECT_THROW(settings.SetFloat("volume", std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(settings.SetInt("unknown", 1), std::logic_error);
    EXPECT_EQ(settings.revision(), before);
}

}  // namespace
}  // namespace Engine
