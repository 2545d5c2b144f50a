/*
 * Ties the service components and assets to the names the engine's reflection knows them by, in
 * one function that fills the registry through the engine's calls and keeps nothing itself.
 */
#include "game/services/ServicesTypes.h"

#include "engine/core/Reflection.h"
#include "engine/platform/PlatformTypes.h"
#include "game/services/Ads.h"
#include "game/services/AudioManager.h"
#include "game/services/FX.h"
#include "game/services/FXCamAnimator.h"
#include "game/services/FacingCamera.h"
#include "game/services/PlaceBetween.h"
#include "game/services/SFXInstance.h"
#include "game/services/SortingLayer.h"
#include "game/services/LocaleDef.h"
#include "game/services/LocalesList.h"
#include "game/services/LocalizationManager.h"
#include "game/services/LocalizedText.h"
#include "game/services/PauseController.h"
#include "game/services/RatingManager.h"
#include "game/services/ScreenAutorotation.h"
#include "game/services/TextWrapper.h"
#include "game/services/VibrationManager.h"

namespace game {

void RegisterServicesTypes() {
  // Locale data names its language by an enumeration entry, so those enumerations have to be
  // registered as well as the types that use them.
  engine::RegisterPlatformTypes();
  // The string is what content refers to, not the C++ identifier. When a class is renamed, its
  // string has to stay as it is, or the content must change with it.
  engine::RegisterType<LocaleDef>("LocaleDef");
  engine::RegisterType<LocalesList>("LocalesList");
  engine::RegisterType<LocalizationManager>("LocalizationManager");
  engine::RegisterType<LocalizedText>("LocalizedText");
  engine::RegisterType<TextWrapper>("TextWrapper");
  // The two vibration classes hold only static state and are registered just so that a scene can
  // carry them. IosTapticManager is no Behaviour and has no entry.
  engine::RegisterType<VibrationManager>("VibrationManager");
  engine::RegisterType<AndroidVibrationManager>("AndroidVibrationManager");
  engine::RegisterType<AdsController>("AdsController");
  engine::RegisterType<FakeAdsProvider>("FakeAdsProvider");
  engine::RegisterType<EngineAdsProvider>("EngineAdsProvider");
  engine::RegisterType<PauseController>("PauseController");
  engine::RegisterType<RatingConf>("RatingConf");
  engine::RegisterType<RatingManager>("RatingManager");
  engine::RegisterType<ScreenAutorotation>("ScreenAutorotation");
  engine::RegisterType<AudioManager>("AudioManager");
  engine::RegisterType<FX>("FX");
  engine::RegisterType<SFXInstance>("SFXInstance");
  engine::RegisterType<FXCamAnimator>("FXCamAnimator");
  engine::RegisterType<FacingCamera>("FacingCamera");
  engine::RegisterType<SortingLayer>("SortingLayer");
  engine::RegisterType<PlaceBetween>("PlaceBetween");
}

}  // namespace game
