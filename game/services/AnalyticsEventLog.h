#pragma once
// The game's own analytics back end: every tracked event becomes one JSON line appended to analytics.jsonl in
// the data folder, with the time (UTC, ISO 8601), the event name, the properties text, and the client id,
// channel, game version and region flag given at initialisation. A line that cannot be written is reported in
// the log and dropped; nothing here throws.
#include <chrono>
#include <filesystem>
#include <string>

namespace Kiv::Utils {

// What the analytics back end is initialised with, in this order.
struct AnalyticsInitValues {
    std::string clientId;
    std::string channel;
    std::string gameVersion;
    bool mainlandRegion = true;
};

class AnalyticsEventLog {
public:
    AnalyticsEventLog() = delete;

    static constexpr const char* FileName = "analytics.jsonl";

    // The log file in the current data folder.
    static std::filesystem::path Path();

    // "2025-03-01T08:15:42.250Z".
    static std::string UtcTimestamp(std::chrono::system_clock::time_point time);

    // One compact JSON object (no line break): time, event, properties, client_id, channel, version,
    // mainland_region. Bytes that are not UTF-8 are replaced rather than rejected.
    static std::string FormatLine(const std::string& utcTime, const AnalyticsInitValues& init,
                                  const std::string& eventName, const std::string& propertiesText);

    // Appends the event's line to the log; false (and a warning) when it cannot be written.
    static bool Append(const AnalyticsInitValues& init, const std::string& eventName,
                       const std::string& propertiesText);
};

}  // namespace Kiv::Utils
