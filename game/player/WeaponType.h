#pragma once
// The player's two weapons, in the order weapon switching cycles through them.

namespace Quellfort {

enum class WeaponType { Gun = 0, Cannon = 1 };

}  // namespace Quellfort
