/*
 * Finds the rating page configured for the running platform, checks its address and hands it to
 * the system. TryOpenRating is the static way in: it finds the scene's manager and calls
 * OpenRating, which lets only addresses accepted by IsWebAddress reach OpenURL.
 */
#include "game/services/RatingManager.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace game {

void RatingPlatformConf::Reflect(engine::Fields<RatingPlatformConf>& f) {
  f("platform", &RatingPlatformConf::platform);
  f("ratingUrl", &RatingPlatformConf::ratingUrl);
}

void RatingConf::Reflect(engine::Fields<RatingConf>& f) {
  f("platformsConf", &RatingConf::platformsConf);
}

void RatingManager::Reflect(engine::Fields<RatingManager>& f) { f("conf", &RatingManager::conf); }

bool RatingManager::IsWebAddress(std::string_view url) {
  // Addresses longer than this are not store pages (and some handlers cut them).
  constexpr std::size_t kMaxLength = 2048;
  if (url.size() > kMaxLength) return false;
  std::string lower(url.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t hostStart = 0;
  if (lower.starts_with("https://")) {
    hostStart = 8;
  } else if (lower.starts_with("http://")) {
    hostStart = 7;
  } else {
    return false;
  }
  // Taken as unsigned, bytes from 0x80 up count as large values and pass, rather than as negatives
  // below the space.
  const auto bad = [](unsigned char c) { return c <= ' ' || c == 0x7f; };
  if (std::any_of(url.begin(), url.end(), bad)) return false;
  // A host before any path, query or fragment.
  const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
  return (hostEnd == std::string_view::npos ? url.size() : hostEnd) > hostStart;
}

bool RatingManager::OpenRating() {
  const engine::RuntimePlatform running = engine::Application::platform();
  const RatingPlatformConf* found = nullptr;
  if (conf) {
    for (const RatingPlatformConf& entry : conf->platformsConf) {
      if (entry.platform == running) {
        // The first match is final: if its address is refused, later entries for the same platform
        // are not tried.
        found = &entry;
        break;
      }
    }
  }
  if (found == nullptr) {
    engine::Log::Error("OpenRating called but no conf defined for current platform.", this);
    return false;
  }
  if (!IsWebAddress(found->ratingUrl)) {
    engine::Log::Error(
        fmt::format("OpenRating refused the rating page \"{}\" of {}: not an http(s) address",
                    found->ratingUrl, engine::RuntimePlatformName(running)),
        this);
    return false;
  }
  return engine::Application::OpenURL(found->ratingUrl);
}

void RatingManager::TryOpenRating() {
  auto manager = Instance();
  if (!manager) {
    engine::Log::Error("TryOpenRating but there is not RatingManager instance in the scene.");
    return;
  }
  // The result is dropped here; OpenRating logs a missing entry or a refused address itself.
  manager->OpenRating();
}

}  // namespace game
