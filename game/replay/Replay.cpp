/*
 * Turns a recorded battle into text and back, and tells whether this build can play it. ToText
 * writes the lines in a fixed order and Reader takes them in the same order, so a change on one
 * side needs its match on the other. A text goes from FromText to Reader, which cuts it with
 * Lines, splits entries with Words and stops at the first error, kept in one shared string. Load
 * puts a file in front of that path. Reading does not compare versions or stage tables; that is
 * left to CheckPlayable, which needs the facts alone.
 */
#include "game/replay/Replay.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/platform/Files.h"
#include "game/core/StageConfig.h"
#include "game/progression/LocalUserData.h"

#ifndef QUELLFORT_VERSION
#error "QUELLFORT_VERSION comes from the build (game/replay/CMakeLists.txt)"
#endif

namespace Quellfort::Replay {

namespace {

using Engine::InputService;

// Pointer and aim positions stay far inside this (screens are a few thousand pixels); anything beyond is damage.
constexpr float MaxCoordinate = 1e6f;
// ReadEvent refuses kinds above this one, so a kind numbered after MouseLook can be read back only
// once this is raised.
constexpr int LastEventKind = static_cast<int>(InputService::Kind::MouseLook);

// These words go into the file and ParseCategory reads them back, so the two must agree letter for
// letter.
const char* CategoryName(StageCategory category) { return category == StageCategory::Advanced ? "advanced" : "basic"; }

// The float's bits as eight lowercase hex digits, appended.
void AppendFloatBits(std::string& out, float value) {
    // Going by bits keeps the value exact. For 1.0f the bits are 3f800000: the lowest four go to
    // text[7] first and the 3 lands in text[0]. Leading zeros stay, so the word has the eight
    // digits that ParseFloatBits demands.
    static constexpr char digits[] = "0123456789abcdef";
    std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    char text[8];
    for (int i = 7; i >= 0; --i, bits >>= 4) text[i] = digits[bits & 15];
    out.append(text, sizeof text);
}

// A whole number in decimal (as std::to_string writes it), appended.
template <typename Number>
void AppendNumber(std::string& out, Number value) {
    // Room for the longest 64-bit number, 20 characters with its sign, so to_chars cannot run out
    // of space. It writes no closing zero, hence the append up to end.ptr.
    char text[24];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    out.append(text, end.ptr);
}

// ---- writing ----

nlohmann::ordered_json InfoJson(const ReplayInfo& info) {
    // An ordered_json keeps the keys in the order given here. The settings are a plain json, a
    // different type, so they are brought across through their text.
    return {
        {"start", info.start},
        {"version", info.version},
        {"stageTable", info.stageTable},
        {"seed", info.seed},
        {"stage", {{"category", CategoryName(info.category)}, {"num", info.stageNum}}},
        {"nobodyWatches", info.nobodyWatches},
        {"recordedAt", info.recordedAt},
        {"settings", nlohmann::ordered_json::parse(info.settings.dump())},
        {"userData", info.userData},
    };
}

// A replay holds a line or more for each of thousands of frames: the lines are appended in place, with no
// formatting call or temporary string per field.
void WriteFrame(std::string& out, const Engine::RecordedFrame& f) {
    out += "F ";
    AppendNumber(out, f.frame);
    out += ' ';
    AppendFloatBits(out, f.realDeltaSeconds);
    out += ' ';
    AppendNumber(out, f.screenWidth);
    out += ' ';
    AppendNumber(out, f.screenHeight);
    out += '\n';
    // Events come before button changes. ReadFrames puts them back into their two lists by the
    // first letter, so the order within each list is what the file keeps.
    for (const InputService::InputEvent& e : f.events) {
        out += "E ";
        AppendNumber(out, static_cast<int>(e.kind));
        out += ' ';
        AppendNumber(out, e.pointerId);
        out += ' ';
        AppendFloatBits(out, e.position.x);
        out += ' ';
        AppendFloatBits(out, e.position.y);
        out += ' ';
        AppendNumber(out, static_cast<int>(e.key));
        out += '\n';
    }
    for (const Engine::RecordedButtonChange& c : f.changes) {
        out += "B ";
        AppendNumber(out, c.holder);
        out += c.press ? " 1 " : " 0 ";
        // The name goes out as it is, so it must already meet ReadChange's rules: not empty, no
        // spaces, printable ASCII, at most MaxNameBytes.
        out += c.name;
        out += '\n';
    }
}

// ---- reading ----

// The text cut into lines, each checked for its length as it is cut.
class Lines {
public:
    // Keeps a view and not a copy, as are the lines handed out, so the text must outlive them.
    explicit Lines(std::string_view text) : _text(text) {}
    // The next line without its end; false at the end of the text or for a line too long (error says which).
    bool Next(std::string_view& line, std::string& error) {
        // A final line break yields no extra empty line: "a\n" has size 2 and leaves _at at 2. The
        // error stays untouched here, which is how NextLine tells the plain end from a line too
        // long.
        if (_at >= _text.size()) return false;
        std::size_t end = _text.find('\n', _at);
        if (end == std::string_view::npos) end = _text.size();
        ++_number;
        if (end - _at > MaxLineBytes) {
            error = "line " + std::to_string(_number) + " is too long";
            // Moving to the end makes later calls return false, so nothing after an overlong line
            // is read.
            _at = _text.size();
            return false;
        }
        // No carriage return is taken off, so a file with CRLF line ends fails at its first line,
        // which must equal FormatLine exactly.
        line = _text.substr(_at, end - _at);
        _at = end + 1;
        return true;
    }
    int number() const { return _number; }

private:
    std::string_view _text;
    std::size_t _at = 0;
    int _number = 0;
};

// Views of the words between runs of spaces. The longest entry has six words, so stopping at eight
// still lets the callers' size checks notice extra ones, while a long line of junk cannot fill the
// vector.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size() && words.size() < 8) {
        while (at < line.size() && line[at] == ' ') ++at;
        std::size_t end = line.find(' ', at);
        if (end == std::string_view::npos) end = line.size();
        if (end > at) words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// The whole word must be the number: for "12x" from_chars stops at the x, ptr differs from end and
// the word is refused. An empty word, a leading plus, a minus for an unsigned type and a value too
// large for T fail as well.
template <typename T>
bool ParseNumber(std::string_view word, T& value, int base = 10) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value, base);
    return ec == std::errc{} && ptr == end;
}

// The length check comes first because from_chars would also take fewer digits. Infinity
// (7f800000) and NaN are refused, so no such value gets into a frame time or a position.
bool ParseFloatBits(std::string_view word, float& value) {
    std::uint32_t bits = 0;
    if (word.size() != 8 || !ParseNumber(word, bits, 16)) return false;
    value = std::bit_cast<float>(bits);
    return std::isfinite(value);
}

bool ParseCategory(const std::string& text, StageCategory& category) {
    if (text == "basic") category = StageCategory::Basic;
    else if (text == "advanced") category = StageCategory::Advanced;
    else return false;
    return true;
}

// A whole number of the facts line that fits T. The JSON reader keeps a number too large for 64 bits as a
// floating-point value, and converting that (or any fraction) to an integer is undefined, so it is refused.
template <typename T>
T WholeNumber(const nlohmann::json& value, const char* what) {
    // A negative number takes the signed branch, so a seed of -1 fails in_range instead of
    // wrapping to a huge one. 3.0 is a floating-point value to the JSON reader and is refused too.
    const bool fits = value.is_number_unsigned() ? std::in_range<T>(value.get<std::uint64_t>())
                                                 : value.is_number_integer() && std::in_range<T>(value.get<std::int64_t>());
    if (!fits) throw std::invalid_argument(std::string("the ") + what + " is no whole number in range");
    return value.get<T>();
}

// The facts line; throws nlohmann::json exceptions for a wrong shape, which the caller turns into a message.
ReplayInfo ParseInfo(std::string_view line) {
    const nlohmann::json json = nlohmann::json::parse(line);
    ReplayInfo info;
    // A missing start or recordedAt gets a default, while at() throws for the other fields. A
    // field of the wrong type throws either way.
    info.start = json.value("start", std::string("battle"));
    if (info.start != "battle" && info.start != "menu") throw std::invalid_argument("an unknown start");
    info.version = json.at("version").get<std::string>();
    info.stageTable = json.at("stageTable").get<std::string>();
    info.seed = WholeNumber<std::uint64_t>(json.at("seed"), "seed");
    if (!ParseCategory(json.at("stage").at("category").get<std::string>(), info.category))
        throw std::invalid_argument("an unknown stage category");
    info.stageNum = WholeNumber<int>(json.at("stage").at("num"), "stage number");
    info.nobodyWatches = json.at("nobodyWatches").get<bool>();
    info.recordedAt = json.value("recordedAt", std::string());
    info.settings = json.at("settings");
    if (!info.settings.is_object()) throw std::invalid_argument("the settings are no object");
    info.userData = json.at("userData").get<std::string>();
    // The record is parsed here just as a test, so that a bad one is refused at loading; the info
    // keeps its text.
    if (!LocalUserData::FromJsonText(info.userData)) throw std::invalid_argument("the player's record is empty");
    return info;
}

// Reads one text once, front to back. The bool helpers leave their message in _error and return
// false, and Read turns that into the result.
class Reader {
public:
    explicit Reader(std::string_view text) : _lines(text) {}

    ReadResult Read() {
        Replay replay;
        std::string_view line;
        // An empty text leaves the line empty and so ends at the "not a replay file" message.
        if (!NextLine(line) || line != FormatLine) {
            // The prefix is 17 characters long, so "QUELLFORT-REPLAY 2" is reported as format 2.
            // The limit of 40 keeps a long first line out of the message.
            if (line.rfind("QUELLFORT-REPLAY ", 0) == 0 && line.size() < 40)
                return Fail("a replay of format " + std::string(line.substr(17)) + ", and this game reads format 1");
            return Fail("not a replay file (its first line is not \"" + std::string(FormatLine) + "\")");
        }
        if (!NextLine(line)) return Fail("the battle's facts are missing");
        try {
            replay.info = ParseInfo(line);
        } catch (const std::exception& e) {
            return Fail("line 2: the battle's facts are damaged (" + std::string(e.what()) + ")");
        }
        if (!ReadCounts(replay.input)) return Fail(_error);
        if (!ReadFrames(replay.input)) return Fail(_error);
        if (!NextLine(line)) return Fail("the recorded summary is missing");
        // Checked for syntax alone and kept as text.
        if (!nlohmann::json::accept(line)) return Fail(Where() + "the recorded summary is no JSON");
        replay.summary = std::string(line);
        std::string consistency;
        // This looks at the input as a whole, so it has to wait until the frames are in, and its
        // message carries no line number.
        if (!replay.input.IsConsistent(&consistency)) return Fail("the input is damaged: " + consistency);
        return {std::move(replay), {}};
    }

private:
    // An error already set by Lines says more than "the file ends early" and is kept.
    bool NextLine(std::string_view& line) {
        if (_lines.Next(line, _error)) return true;
        if (_error.empty()) _error = "the file ends early";
        return false;
    }
    std::string Where() const { return "line " + std::to_string(_lines.number()) + ": "; }
    ReadResult Fail(const std::string& message) { return {std::nullopt, message.empty() ? _error : message}; }
    // Returns false so that a check can record its message and leave in one statement.
    bool Error(const std::string& message) {
        _error = Where() + message;
        return false;
    }

    // The frame count sizes no allocation, so a large number in a short file costs no memory. It
    // is kept for ReadEnd to compare.
    bool ReadCounts(Engine::InputRecording& input) {
        std::string_view line;
        if (!NextLine(line)) return false;
        const auto w = Words(line);
        std::int64_t frames = 0;
        std::uint32_t holders = 0;
        if (w.size() != 4 || w[0] != "frames" || w[2] != "holders" || !ParseNumber(w[1], frames) ||
            !ParseNumber(w[3], holders))
            return Error("expected \"frames N holders N\"");
        if (frames < 0 || frames > MaxFrames) return Error("the frame count is out of range");
        if (holders > 1024) return Error("too many button holders");
        input.frameCount = frames;
        input.holderCount = holders;
        return true;
    }

    // Leaves with success through the end line alone; when the lines run out first, NextLine has
    // already set the error. An event or button change belongs to the latest F line above it.
    bool ReadFrames(Engine::InputRecording& input) {
        std::string_view line;
        while (NextLine(line)) {
            const auto w = Words(line);
            // A line of spaces has no words either, and w[0] below needs one.
            if (w.empty()) return Error("an empty line");
            if (w[0] == "end") return ReadEnd(w, input);
            if (w[0] == "F") {
                if (!ReadFrame(w, input)) return false;
            } else if (w[0] == "E" || w[0] == "B") {
                // back() on an empty vector is undefined, so this check must come before the calls
                // below.
                if (input.frames.empty()) return Error("an event before the first frame");
                if (!(w[0] == "E" ? ReadEvent(w, input.frames.back()) : ReadChange(line, input.frames.back())))
                    return false;
            } else {
                return Error("an unknown entry \"" + std::string(w[0].substr(0, 16)) + "\"");
            }
        }
        return false;
    }

    // Shows that the entries were not cut off: after "frames 5400" just "end 5400" is accepted.
    bool ReadEnd(const std::vector<std::string_view>& w, const Engine::InputRecording& input) {
        std::int64_t frames = -1;
        if (w.size() != 2 || !ParseNumber(w[1], frames) || frames != input.frameCount)
            return Error("the end line does not match the frame count");
        return true;
    }

    // The frame is added once all its checks have passed. Numbers must rise but may skip: after
    // frame 5 comes 6 or 9, not 5 again.
    bool ReadFrame(const std::vector<std::string_view>& w, Engine::InputRecording& input) {
        Engine::RecordedFrame f;
        if (w.size() != 5 || !ParseNumber(w[1], f.frame) || !ParseFloatBits(w[2], f.realDeltaSeconds) ||
            !ParseNumber(w[3], f.screenWidth) || !ParseNumber(w[4], f.screenHeight))
            return Error("expected \"F frame time width height\"");
        if (f.screenWidth < 1 || f.screenHeight < 1 || f.screenWidth > 16384 || f.screenHeight > 16384)
            return Error("the screen size is out of range");
        if (!input.frames.empty() && f.frame <= input.frames.back().frame) return Error("a frame out of order");
        input.frames.push_back(std::move(f));
        return true;
    }

    bool ReadEvent(const std::vector<std::string_view>& w, Engine::RecordedFrame& frame) {
        int kind = -1, key = -1;
        // Placeholder values; kind and key are read as plain integers and set after their range
        // checks, so no number outside the enums is cast.
        InputService::InputEvent e{InputService::Kind::PointerDown, 0, {}, Engine::Key::Escape};
        if (w.size() != 6 || !ParseNumber(w[1], kind) || !ParseNumber(w[2], e.pointerId) ||
            !ParseFloatBits(w[3], e.position.x) || !ParseFloatBits(w[4], e.position.y) || !ParseNumber(w[5], key))
            return Error("expected \"E kind id x y key\"");
        if (kind < 0 || kind > LastEventKind) return Error("an unknown event kind");
        if (key < 0 || static_cast<std::size_t>(key) >= Engine::KeyCount) return Error("an unknown key");
        if (std::fabs(e.position.x) > MaxCoordinate || std::fabs(e.position.y) > MaxCoordinate)
            return Error("a position out of range");
        e.kind = static_cast<InputService::Kind>(kind);
        e.key = static_cast<Engine::Key>(key);
        frame.events.push_back(e);
        return true;
    }

    // "B holder press name": the name is the rest of the line, printable ASCII without spaces.
    bool ReadChange(std::string_view line, Engine::RecordedFrame& frame) {
        // A name with a space makes five words and an empty name three, so both fail the size
        // check.
        const auto w = Words(line);
        Engine::RecordedButtonChange c;
        if (w.size() != 4 || !ParseNumber(w[1], c.holder) || (w[2] != "0" && w[2] != "1"))
            return Error("expected \"B holder 0|1 name\"");
        if (w[3].size() > MaxNameBytes) return Error("a button name too long");
        // A byte above 127 is refused whether char is signed (it is then below the space) or
        // unsigned (above the tilde).
        for (char ch : w[3])
            if (ch <= ' ' || ch > '~') return Error("a button name with a character it may not have");
        c.press = w[2] == "1";
        c.name = std::string(w[3]);
        frame.changes.push_back(std::move(c));
        return true;
    }

    Lines _lines;
    std::string _error;
};

}  // namespace

std::string GameVersion() { return QUELLFORT_VERSION; }

// FNV-1a over every stage's composition and strength, so a replay made with other stages is refused rather than
// played into a different battle.
std::string StageTableFingerprint() {
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](std::uint64_t value) {
        // Taking the bytes by shifting, lowest first, gives the same hash whatever the machine's
        // byte order.
        for (int i = 0; i < 8; ++i) {
            hash ^= (value >> (8 * i)) & 0xff;
            hash *= 1099511628211ull;
        }
    };
    const StageConfig& table = StageConfig::Instance();
    for (const auto* list : {&table.GetAllBasicStageInfos(), &table.GetAllAdvancedStageInfos()}) {
        // The size marks where one list ends and the next begins.
        mix(list->size());
        for (const StageConfig::StageInfo* s : *list) {
            // Just these fields and the strength below count, in this order. A new field that
            // changes play has to be added here, and any change to the list makes CheckPlayable
            // refuse earlier replays. The step through uint32 keeps a negative value from filling
            // the upper four bytes.
            for (int value : {static_cast<int>(s->category), s->stageNum, s->soldierCount, s->tankCount,
                              s->soldierTroopshipCount, s->tankTroopshipCount, s->truckTroopshipCount,
                              s->helicopterCount, s->planeCount, s->transportPlaneCount})
                mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)));
            mix(std::bit_cast<std::uint32_t>(s->enemyStrengthenValue));
        }
    }
    // Sixteen digits, zeros in front included, and the closing zero need 17 characters.
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string ToText(const Replay& replay) {
    std::string out = std::string(FormatLine) + '\n';
    out += InfoJson(replay.info).dump() + '\n';
    out += "frames " + std::to_string(replay.input.frameCount) + " holders " + std::to_string(replay.input.holderCount) +
           '\n';
    for (const Engine::RecordedFrame& f : replay.input.frames) WriteFrame(out, f);
    out += "end " + std::to_string(replay.input.frameCount) + '\n';
    // The reader wants a JSON value on this line and would refuse an empty one, so a missing
    // summary becomes an empty object. A given summary must be one line.
    out += (replay.summary.empty() ? std::string("{}") : replay.summary) + '\n';
    return out;
}

// The size is checked before any line is cut. The result holds its own strings, so the text may go
// once this returns.
ReadResult FromText(std::string_view text) {
    if (text.size() > MaxFileBytes) return {std::nullopt, "the file is larger than a replay can be"};
    return Reader(text).Read();
}

ReadResult Load(const std::filesystem::path& file) {
    std::string error;
    const auto bytes = Engine::Files::ReadAllBytes(file, &error, MaxFileBytes);
    if (!bytes) return {std::nullopt, error};
    return FromText(*bytes);
}

// Versions must be equal, so 1.0.1 does not play a replay of 1.0.2. Texts from the file are cut to
// 40 characters to keep the message short.
std::optional<std::string> CheckPlayable(const ReplayInfo& info) {
    if (info.version != GameVersion())
        return "the replay was recorded by version " + info.version.substr(0, 40) + " of the game; this is version " +
               GameVersion();
    if (info.stageTable != StageTableFingerprint())
        return "the replay was recorded with another stage table (" + info.stageTable.substr(0, 40) +
               "; this game's is " + StageTableFingerprint() + ")";
    try {
        // Called just for its exception; the stage it finds is not used.
        StageConfig::Instance().GetStageInfo(info.category, info.stageNum);
    } catch (const std::exception& e) {
        return std::string("the replay's stage does not exist: ") + e.what();
    }
    return std::nullopt;
}

}  // namespace Quellfort::Replay
