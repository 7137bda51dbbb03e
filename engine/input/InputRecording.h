#pragma once
// Recording the input an InputService takes in, frame by frame, and feeding it back in a later run.
//
// A run on a seeded runtime is repeated exactly when every frame gets the same real frame time, the same screen
// size and the same injected input. The recorder copies those at the start of every input phase (through the
// input service's frame hook); the playback drops the live input and puts the recorded input of the same frame
// number in its place.
//
//   InputRecorder recorder(input);           // before the first frame
//   ... frames ...
//   InputRecording recording = recorder.Take();
//
//   InputPlayback playback(otherInput, recording);   // a fresh runtime, before its first frame
//   while (!playback.Finished()) runtime.Frame(playback.NextDeltaSeconds());
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/InputService.h"

namespace Engine {

// A virtual-button change made outside an input phase (by a bot between frames, for instance). The holder is
// a small number in place of the source: sources are addresses of objects that do not exist in a later run.
struct RecordedButtonChange {
    std::string name;
    std::uint32_t holder = 0;
    bool press = false;
};

// One frame that brought something new: events, button changes, another frame time or screen size. The frame
// time and screen size hold for the frames after it until the next entry changes them.
struct RecordedFrame {
    std::int64_t frame = 0;  // the runtime's frame number; the first frame is 1
    float realDeltaSeconds = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<InputService::InputEvent> events;
    std::vector<RecordedButtonChange> changes;
};

// A run's input: the frames that brought something, in increasing frame order, and how many frames it ran.
struct InputRecording {
    std::vector<RecordedFrame> frames;
    std::int64_t frameCount = 0;
    std::uint32_t holderCount = 0;  // distinct holders of recorded button changes

    // Whether the entries are in increasing frame order within [1, frameCount], the first one at frame 1, and
    // every holder below holderCount: what a playback needs to run. Names what is wrong in `error`.
    bool IsConsistent(std::string* error = nullptr) const;
};

class InputRecorder {
public:
    // Records every input phase of `input` from now on, until destroyed or taken.
    explicit InputRecorder(InputService& input);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    const InputRecording& recording() const { return _recording; }
    // The recording so far; the recorder goes on recording into a copy of it, so a battle can be watched again
    // while it is still open.
    InputRecording Snapshot() const { return _recording; }
    // Stops recording and hands the recording over.
    InputRecording Take();

private:
    void OnFrame(std::vector<InputService::InputEvent>& events, std::vector<VirtualInput::Change>& changes);
    std::uint32_t HolderOf(VirtualInput::SourceId source);

    InputService* _input;
    InputRecording _recording;
    std::vector<VirtualInput::SourceId> _holders;
};

class InputPlayback {
public:
    // Plays `recording` (which must be consistent) into `input`, whose runtime has not run a frame yet.
    InputPlayback(InputService& input, InputRecording recording);
    ~InputPlayback();
    InputPlayback(const InputPlayback&) = delete;
    InputPlayback& operator=(const InputPlayback&) = delete;

    // The real frame time to run the next frame with (the runtime's frame count tells which one is next).
    float NextDeltaSeconds() const;
    // Every recorded frame has been run.
    bool Finished() const;
    std::int64_t frameCount() const { return _recording.frameCount; }

private:
    void OnFrame(std::vector<InputService::InputEvent>& events, std::vector<VirtualInput::Change>& changes);
    const RecordedFrame* EntryAtOrBefore(std::int64_t frame) const;

    InputService* _input;
    InputRecording _recording;
    std::vector<char> _holderTags;  // one byte per recorded holder: its address is the holder's source
    std::size_t _next = 0;          // the first entry not yet played
};

}  // namespace Engine
