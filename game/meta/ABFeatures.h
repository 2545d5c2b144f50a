#pragma once
// The keys of the features that A/B test cohorts switch on or off. Ask for one with
// ABFeaturesController::IsActive(ABFeatures::TOURNAMENT); the table of ABFeaturesDef says, per
// key, whether it is on by default and which cohorts change that.

namespace game {

struct ABFeatures {
  static constexpr const char* FEAT_BOOST_ON_BRIDGE = "Boost_On_Bridge";
  static constexpr const char* FEAT_FINAL_MOMENTUM = "Final_Momentum";
  static constexpr const char* FEAT_FINAL_MOMENTUM_1ST_ONLY = "Final_Momentum_1st_Only";
  static constexpr const char* VARIABLE_AI_COUNT = "Variable_Ai_Count";
  static constexpr const char* RANDOM_PLANKS_SCALE = "Random_Planks_Scale";
  static constexpr const char* BOOSTS = "Boosts";
  static constexpr const char* TOURNAMENT = "Tournament";
  static constexpr const char* FEAT_DECREMENT_RV_MULT = "Decrement_RV_Mult";
  static constexpr const char* FEAT_OBSTACLES = "Obstacles";
};

}  // namespace game
