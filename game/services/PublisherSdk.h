#pragma once
// PublisherSdk: the game's side of the publisher's advertising and consent SDK. The game talks
// to the SDK only through this interface; LocalPublisherSdk is the stand-in that runs without
// the publisher's library (desktop, tests), and the one in force until another is installed.
//
//   std::string cohort = game::PublisherSdk::Current().GetABTestCohort();
//   game::PublisherSdk::Install(&mySdk);   // not owned; nullptr goes back to the local one

#include <string>
#include <vector>

namespace game {

class IPublisherSdk {
 public:
  virtual ~IPublisherSdk() = default;

  // The A/B test cohort the publisher assigned to this player; "" when none.
  virtual std::string GetABTestCohort() = 0;
  // Every cohort name of the running A/B test.
  virtual std::vector<std::string> GetABTestCohorts() = 0;
  // Moves the player to another cohort (the debug menu's cohort switch).
  virtual void SetABTestCohort(const std::string& cohort) = 0;
};

class PublisherSdk {
 public:
  static IPublisherSdk& Current();
  static void Install(IPublisherSdk* sdk);
};

}  // namespace game
