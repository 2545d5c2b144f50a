/*
 * Fills the name tables of the platform enumerations: languages take their names from
 * SystemLanguageName, the other two are listed by hand, so a new enumerator there needs its own
 * row.
 */
#include "engine/platform/PlatformTypes.h"

#include <string>

#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {

void RegisterPlatformTypes() {
  auto& languages = EnumNames<SystemLanguage>::values;
  // Without this a second call would append every language again.
  languages.clear();
  // Relies on the values running from 0 without gaps and on Unknown being the last. A value with
  // no row in the language table would be entered under the name "Unknown".
  for (int i = 0; i <= static_cast<int>(SystemLanguage::Unknown); ++i) {
    const auto language = static_cast<SystemLanguage>(i);
    languages.emplace_back(std::string(SystemLanguageName(language)), language);
  }
  RegisterEnum<RuntimePlatform>({{"LinuxPlayer", RuntimePlatform::LinuxPlayer},
                                 {"WindowsPlayer", RuntimePlatform::WindowsPlayer},
                                 {"OSXPlayer", RuntimePlatform::OSXPlayer},
                                 {"Android", RuntimePlatform::Android},
                                 {"IPhonePlayer", RuntimePlatform::IPhonePlayer}});
  RegisterEnum<ScreenOrientation>({{"Portrait", ScreenOrientation::Portrait},
                                   {"PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown},
                                   {"LandscapeLeft", ScreenOrientation::LandscapeLeft},
                                   {"LandscapeRight", ScreenOrientation::LandscapeRight},
                                   {"AutoRotation", ScreenOrientation::AutoRotation}});
}

}  // namespace engine
