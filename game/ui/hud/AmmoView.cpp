/*
 * Writes the two ammunition counts into their texts as plain decimals, skipping a text that is not
 * set.
 */
#include "game/ui/hud/AmmoView.h"

#include <string>

#include "engine/ui/Text.h"

namespace Quellfort {

void AmmoView::Refresh(int currentAmmo, int totalAmmo) {
    if (auto* text = currentAmmoText.Get()) text->text = std::to_string(currentAmmo);
    if (auto* text = totalAmmoText.Get()) text->text = std::to_string(totalAmmo);
}

}  // namespace Quellfort
