/*
 * Captures what an input phase takes in and puts it back on the same frame of a later run.
 * Recorder and playback both work through the input service's frame hook, which runs before the
 * queue is applied: the recorder copies the queue and button changes, the playback replaces the
 * queue and adds to the changes. Entries are sparse, so a frame without one is covered by the
 * latest entry before it. The caller asks for the next frame time before running a frame, and the
 * hook then consumes that frame's entry.
 */
#include "engine/input/InputRecording.h"

#include <algorithm>
#include <utility>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace Engine {

// ---- the recording ----

bool InputRecording::IsConsistent(std::string* error) const {
    auto fail = [error](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (frameCount < 0) return fail("a negative frame count");
    // Playback reads frame time and screen size from the latest entry, so without one at frame 1
    // the opening frames would get a time of 0.
    if (frameCount > 0 && (frames.empty() || frames.front().frame != 1))
        return fail("the first recorded frame is not frame 1");
    std::int64_t previous = 0;
    for (const RecordedFrame& f : frames) {
        if (f.frame <= previous) return fail("frame " + std::to_string(f.frame) + " is out of order");
        if (f.frame > frameCount) return fail("frame " + std::to_string(f.frame) + " is past the frame count");
        if (f.screenWidth < 1 || f.screenHeight < 1) return fail("frame " + std::to_string(f.frame) + " has no screen size");
        // Written as a negated range so that NaN, which fails any such comparison, is rejected as
        // well.
        if (!(f.realDeltaSeconds >= 0 && f.realDeltaSeconds <= 3600))
            return fail("frame " + std::to_string(f.frame) + " has a frame time out of range");
        // Playback uses the holder as an index into its tags, so a number at or past holderCount
        // would read outside them.
        for (const RecordedButtonChange& c : f.changes)
            if (c.holder >= holderCount) return fail("frame " + std::to_string(f.frame) + " names an unknown holder");
        previous = f.frame;
    }
    return true;
}

// ---- recorder ----

InputRecorder::InputRecorder(InputService& input) : _input(&input) {
    _input->SetFrameHook([this](auto& events, auto& changes) { OnFrame(events, changes); });
}

InputRecorder::~InputRecorder() {
    if (_input) _input->SetFrameHook({});
}

InputRecording InputRecorder::Take() {
    if (_input) _input->SetFrameHook({});
    // Forgetting the service keeps the destructor from clearing a hook that someone else has
    // installed since.
    _input = nullptr;
    return std::move(_recording);
}

void InputRecorder::OnFrame(std::vector<InputService::InputEvent>& events, std::vector<VirtualInput::Change>& changes) {
    const std::int64_t frame = Time::FrameCount();
    const float dt = Time::UnscaledDeltaTime();
    const RecordedFrame* last = _recording.frames.empty() ? nullptr : &_recording.frames.back();
    const bool sameFrameTime = last && last->realDeltaSeconds == dt;
    const bool sameScreen = last && last->screenWidth == Screen::width() && last->screenHeight == Screen::height();
    // Updated before the early return, so quiet frames at the end still count: a last entry at
    // frame 40 of a 100-frame run leaves 100 here.
    _recording.frameCount = frame;
    if (events.empty() && changes.empty() && sameFrameTime && sameScreen) return;
    RecordedFrame entry;
    entry.frame = frame;
    entry.realDeltaSeconds = dt;
    entry.screenWidth = Screen::width();
    entry.screenHeight = Screen::height();
    entry.events = events;
    entry.changes.reserve(changes.size());
    for (const VirtualInput::Change& c : changes) entry.changes.push_back({c.name, HolderOf(c.source), c.press});
    _recording.frames.push_back(std::move(entry));
}

// Numbers sources by first appearance: S, T, S become 0, 1, 0, with holderCount ending at 2.
std::uint32_t InputRecorder::HolderOf(VirtualInput::SourceId source) {
    auto it = std::find(_holders.begin(), _holders.end(), source);
    if (it != _holders.end()) return static_cast<std::uint32_t>(it - _holders.begin());
    _holders.push_back(source);
    _recording.holderCount = static_cast<std::uint32_t>(_holders.size());
    return _recording.holderCount - 1;
}

// ---- playback ----

InputPlayback::InputPlayback(InputService& input, InputRecording recording)
    : _input(&input), _recording(std::move(recording)), _holderTags(std::max<std::uint32_t>(1, _recording.holderCount)) {
    _input->SetFrameHook([this](auto& events, auto& changes) { OnFrame(events, changes); });
}

InputPlayback::~InputPlayback() { _input->SetFrameHook({}); }

// Looks one entry ahead without consuming it. With entries at frames 1 and 5 and `_next` on the
// second, frame 4 yields the first entry and frame 5 the second.
const RecordedFrame* InputPlayback::EntryAtOrBefore(std::int64_t frame) const {
    if (_next < _recording.frames.size() && _recording.frames[_next].frame <= frame) return &_recording.frames[_next];
    return _next > 0 ? &_recording.frames[_next - 1] : nullptr;
}

float InputPlayback::NextDeltaSeconds() const {
    const RecordedFrame* entry = EntryAtOrBefore(Time::FrameCount() + 1);
    return entry ? entry->realDeltaSeconds : 0.0f;
}

bool InputPlayback::Finished() const { return Time::FrameCount() >= _recording.frameCount; }

// The live events go; the queued button changes stay, since in a playback only the game itself makes them (its
// controls letting go of what they held). Recorded changes that the game made itself in the recorded run are
// releases by holders that never press here, so they change nothing.
void InputPlayback::OnFrame(std::vector<InputService::InputEvent>& events, std::vector<VirtualInput::Change>& changes) {
    const std::int64_t frame = Time::FrameCount();
    events.clear();
    while (_next < _recording.frames.size() && _recording.frames[_next].frame < frame) ++_next;
    const RecordedFrame* entry = EntryAtOrBefore(frame);
    if (entry) Screen::SetSize(entry->screenWidth, entry->screenHeight);
    if (!entry || entry->frame != frame) return;
    // An entry for exactly this frame is the one `_next` points at, so this consumes it.
    ++_next;
    events = entry->events;
    for (const RecordedButtonChange& c : entry->changes)
        changes.push_back({c.name, VirtualInput::SourceOf(&_holderTags[c.holder]), c.press});
}

}  // namespace Engine
