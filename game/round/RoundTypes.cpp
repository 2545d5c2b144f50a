#include "game/round/RoundTypes.h"

#include "engine/core/Reflection.h"
#include "game/round/CoreController.h"
#include "game/round/CoreDefProvider.h"
#include "game/round/EndZone.h"
#include "game/round/OptionalPart.h"
#include "game/round/RandomPlateformPosAndScale.h"
#include "game/round/RankingController.h"
#include "game/round/ScoreController.h"
#include "game/round/Section.h"
#include "game/round/StartZone.h"
#include "game/round/WinHandler.h"
#include "game/round/WinMultiplier.h"
#include "game/round/TileLabel.h"
#include "game/round/WinZone.h"
#include "game/round/RunOutEnd.h"

namespace game {

void RegisterRoundTypes() {
  engine::RegisterType<CoreDef>("CoreDef");
  engine::RegisterType<CoreDefProvider>("CoreDefProvider");
  engine::RegisterType<CoreController>("CoreController");
  engine::RegisterType<RankingController>("RankingController");
  engine::RegisterType<ScoreController>("ScoreController");
  engine::RegisterType<Section>("Section");
  engine::RegisterType<StartZone>("StartZone");
  engine::RegisterType<EndZone>("EndZone");
  engine::RegisterType<OptionalPart>("OptionalPart");
  engine::RegisterType<OptionalObstacle>("OptionalObstacle");
  engine::RegisterType<RandomPlateformPosAndScale>("RandomPlateformPosAndScale");
  engine::RegisterType<WinZone>("WinZone");
  engine::RegisterType<RunOutEnd>("RunOutEnd");
  engine::RegisterType<TileLabel>("TileLabel");
  engine::RegisterType<WinHandler>("WinHandler");
  engine::RegisterType<WinMultiplier>("WinMultiplier");
  engine::RegisterType<WinMultiplierGenerator>("WinMultiplierGenerator");
}

}  // namespace game
