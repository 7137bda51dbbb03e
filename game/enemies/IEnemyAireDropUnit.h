#pragma once
// An enemy hanging under a parachute: a player bullet that hits the parachute collider cuts it.
namespace Quellfort {

class IEnemyAireDropUnit {
public:
    virtual ~IEnemyAireDropUnit() = default;
    virtual void DestroyParachute() = 0;
};

}  // namespace Quellfort
