#pragma once
// The ambiance bar (UIAmbiancesProgression) as the screens show it: the current ambiance's
// thumbnail, a bar with a mark per level of it, the next ambiance's thumbnail, the first
// level of each under its thumbnail, and a "new world" badge over the next one when the next
// level opens it. Its owner refreshes it on each showing (it also follows every ambiance
// change by itself) and calls Victory() after a won level.
//
//   screen.ambianceProgression = &BuildAmbiancesProgression(ui, screen, Place::Top(...), assets);

namespace engine {
class AssetDb;
class Component;
}  // namespace engine

namespace game {

class ScreenBuilder;
class UIAmbiancesProgression;
struct Place;

UIAmbiancesProgression& BuildAmbiancesProgression(ScreenBuilder& ui, engine::Component& parent,
                                                  const Place& place, engine::AssetDb& assets);

}  // namespace game
