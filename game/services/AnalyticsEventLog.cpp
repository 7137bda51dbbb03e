/*
 * Turns one analytics event into a JSON line and appends it to a file in the data folder. Append
 * creates the folder, stamps the current time, formats the line, then opens, writes and flushes
 * the file. Each step that fails ends in one warning and false. No state is kept between calls, so
 * the file is opened afresh for every event.
 */
#include "game/services/AnalyticsEventLog.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"

namespace Kiv::Utils {

namespace {

void WarnNotWritten(const std::string& eventName, const std::string& cause) {
    Engine::Log::Warning(Engine::Log::Format("analytics event \"", eventName, "\" not written: ", cause));
}

}  // namespace

std::filesystem::path AnalyticsEventLog::Path() { return Engine::DataFolder::Get() / FileName; }

std::string AnalyticsEventLog::UtcTimestamp(std::chrono::system_clock::time_point time) {
    // The count is split into whole seconds and a remainder: 1740816942250 ms gives 1740816942 s,
    // which is 2025-03-01T08:15:42, and 250 for the ".250Z" part.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 2 print as 2025 and 03.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis % 1000));
    return text;
}

std::string AnalyticsEventLog::FormatLine(const std::string& utcTime, const AnalyticsInitValues& init,
                                          const std::string& eventName, const std::string& propertiesText) {
    // The ordered variant writes keys in the order they are assigned below; the plain json type
    // would sort them by name.
    nlohmann::ordered_json line;
    line["time"] = utcTime;
    line["event"] = eventName;
    // The properties are already JSON text and are stored as a string, so their quotes are escaped
    // and a reader has to parse this field a second time.
    line["properties"] = propertiesText;
    line["client_id"] = init.clientId;
    line["channel"] = init.channel;
    line["version"] = init.gameVersion;
    line["mainland_region"] = init.mainlandRegion;
    // An indent of -1 keeps the object on one line, and line breaks inside values come out
    // escaped. The default error handler would throw on invalid UTF-8.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool AnalyticsEventLog::Append(const AnalyticsInitValues& init, const std::string& eventName,
                               const std::string& propertiesText) {
    try {
        const std::filesystem::path folder = Engine::DataFolder::Get();
        std::string error;
        if (!Engine::Files::CreateDirectories(folder, &error)) {
            WarnNotWritten(eventName, error);
            return false;
        }
        const std::string line =
            FormatLine(UtcTimestamp(std::chrono::system_clock::now()), init, eventName, propertiesText) + "\n";
        // Binary mode keeps the "\n" as a single byte on every platform, and app places each write
        // at the end of the file.
        std::ofstream out(folder / FileName, std::ios::binary | std::ios::app);
        if (!out) {
            WarnNotWritten(eventName, "cannot open " + (folder / FileName).string());
            return false;
        }
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        // Pushes the buffered bytes out now, so that a failed write shows in the check below
        // instead of going unnoticed when the stream closes.
        out.flush();
        if (!out) {
            WarnNotWritten(eventName, "cannot write " + (folder / FileName).string());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        WarnNotWritten(eventName, e.what());
        return false;
    }
}

}  // namespace Kiv::Utils
