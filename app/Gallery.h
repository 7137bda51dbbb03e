#pragma once
// The gallery of `--screenshot FILE --gallery NAME`: pictures of one thing each (an effect at its peak, a model
// close up) set up in the real battle scene, so they show the bay's light, the real templates and the HUD.
// Each shot plays the battle of --stage (basic 1 by default) to its start time, then sets up what it shows and draws until the
// moment worth seeing.
#include <functional>
#include <string>
#include <vector>

namespace Quellfort::App {

class BattleSession;

// What a shot does once set up: how many seconds of game time to draw until its picture, and what to do on each
// of those frames (hold a button, say); `everyFrame` gets the seconds since the set-up.
struct GalleryRun {
    float seconds = 0.2f;
    std::function<void(float)> everyFrame;
};

struct GalleryShot {
    std::string name;                 // "effect:wreck_explosion"
    std::string what;                 // one line for --help and the shot list
    float startSeconds = 2.0f;        // game time of the battle of --stage played before the set-up (unless --at)
    std::function<GalleryRun(BattleSession&)> setUp;
};

const std::vector<GalleryShot>& GalleryShots();
// Null for a name no shot has.
const GalleryShot* FindGalleryShot(const std::string& name);
// The names, comma-separated (for messages).
std::string GalleryNames();

}  // namespace Quellfort::App
