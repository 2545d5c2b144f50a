#pragma once
// The end-of-round screens of the main interface, built with the ScreenBuilder: the victory
// screen, the game-over screen with its revive offer, the tournament round screen, and the
// live ranking list they share (one slot template, "UI/RankedPlayer").
//
//   game::EndScreens end = game::BuildEndScreens(ui, canvas, assets, core);
//   root.victory = end.victory;  root.gameOver = end.gameOver;  ...

namespace engine {
class AssetDb;
class RectTransform;
}  // namespace engine

namespace game {

class CoreController;
class ScreenBuilder;
class UIGameOver;
class UITournamentRoundVictory;
class UIVictory;

struct EndScreens {
  UIVictory* victory = nullptr;
  UIGameOver* gameOver = nullptr;
  UITournamentRoundVictory* tournamentRoundVictory = nullptr;
};

EndScreens BuildEndScreens(ScreenBuilder& ui, engine::RectTransform& canvas,
                           engine::AssetDb& assets, CoreController* core);

}  // namespace game
