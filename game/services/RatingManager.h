#pragma once
// RatingManager: the scene singleton that opens the store page where the player rates the
// game. Its RatingConf lists one page per platform; the first entry for the running platform
// is opened with the system's URL handler (on the desktop xdg-open, started directly with
// the address as its one argument, never through a shell).
//
//   {"asset": "RatingConf", "name": "RatingConf", "platformsConf": [
//     {"platform": "Android", "ratingUrl": "https://play.google.com/store/apps/details?id=..."}]}
//
//   RatingManager::TryOpenRating();   // from a "Rate now" button
//
// Only http and https addresses are opened: the page comes from authored data and the handler
// would open a local file or run another scheme's program just as readily.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/platform/Application.h"
#include "game/foundation/UniqueInstance.h"

namespace game {

struct RatingPlatformConf {
  engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
  std::string ratingUrl;  // the store page to open

  static void Reflect(engine::Fields<RatingPlatformConf>& f);
};

class RatingConf : public engine::Object {
 public:
  std::vector<RatingPlatformConf> platformsConf;

  static void Reflect(engine::Fields<RatingConf>& f);
};

class RatingManager : public UniqueInstance<RatingManager> {
 public:
  engine::Ref<RatingConf> conf;

  // Opens the running platform's page; false (with an error logged) when there is no entry
  // for the platform, its address is not an http(s) one, or the handler could not start.
  bool OpenRating();
  // OpenRating on the scene's manager; an error when there is none.
  static void TryOpenRating();

  // "http://" or "https://" (any case) and a host, with no spaces or control characters.
  static bool IsWebAddress(std::string_view url);

  static void Reflect(engine::Fields<RatingManager>& f);
};

}  // namespace game
