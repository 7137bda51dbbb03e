#pragma once
// The gallery's pictures of the units: each enemy kind close up in front of the position, alive and as a
// wreck, the soldier in each of its animation states, and the position itself seen from the beach.
#include <vector>

#include "app/Gallery.h"

namespace Quellfort::App {

// Appends "unit:KIND", "wreck:KIND" and "soldier:STATE" shots.
void AppendUnitGalleryShots(std::vector<GalleryShot>& shots);

}  // namespace Quellfort::App
