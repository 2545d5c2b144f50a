// RatingManager opens the running platform's store page, and only an http(s) one;
// ScreenAutorotation follows the device's rotation lock between the portrait orientations;
// DisableOnStart switches its object off before the first frame.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "game/foundation/DisableOnStart.h"
#include "game/services/RatingManager.h"
#include "game/services/ScreenAutorotation.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;
using engine::LogLevel;
using engine::RuntimePlatform;
using engine::Screen;
using engine::ScreenOrientation;
using game::RatingConf;
using game::RatingManager;

class RatingTest : public sbtest::EngineTest {
 protected:
  // Each test gets its own directory, named after the test, so an args.txt left by another test
  // cannot be taken for its own.
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("rating-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
    // An opener that writes the arguments it was given, as xdg-open would get them.
    opener_ = dir_ / "opener.sh";
    // The script writes the argument count and the first argument on a line each, so one plain URL
    // gives "1\n<url>\n". It writes to a .part file and renames it, so args.txt appears only when
    // complete and the polling in OpenerGot cannot read half of it. The temporary stream closes at
    // the end of the statement, before the script is made executable and used.
    std::ofstream(opener_) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << Args().string()
                           << ".part'\nmv '" << Args().string() << ".part' '" << Args().string()
                           << "'\n";
    ::chmod(opener_.c_str(), 0755);
    Application::SetUrlOpener(opener_.string());
  }
  // The opener is set on Application itself and outlives the fixture, so it is put back before the
  // script it points to is deleted.
  void TearDown() override {
    Application::SetUrlOpener("xdg-open");
    fs::remove_all(dir_);
  }
  fs::path Args() const { return dir_ / "args.txt"; }
  // Waits for the opener, which may still be running when OpenRating returns: up to 400 polls of 5
  // ms, about 2 s. If nothing arrives the stream fails to open and the result is an empty string,
  // so the caller's comparison fails instead of hanging.
  std::string OpenerGot() {
    for (int i = 0; i < 400 && !fs::exists(Args()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(Args());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The fixture owns the conf and the manager is handed only its address. Another call frees the
  // previous conf, so a test must be finished with the earlier manager by then.
  RatingManager& Manager(std::vector<game::RatingPlatformConf> entries) {
    conf_ = std::make_unique<RatingConf>();
    conf_->platformsConf = std::move(entries);
    auto& manager = scene().CreateGameObject("Rating").AddComponent<RatingManager>();
    manager.conf = conf_.get();
    return manager;
  }
  fs::path dir_;
  fs::path opener_;
  std::unique_ptr<RatingConf> conf_;
};

TEST_F(RatingTest, OpensTheFirstPageOfTheRunningPlatformAsOneArgument) {
  // The "&" in the address would end the command if the URL went through a shell unquoted; a count
  // of 1 with the whole text shows that it arrived as one argument.
  const std::string url = "https://play.google.com/store/apps/details?id=a.b&hl=en";
  RatingManager& manager = Manager({{RuntimePlatform::Android, "https://other.example/"},
                                    {Application::platform(), url},
                                    {Application::platform(), "https://second.example/"}});
  EXPECT_TRUE(manager.OpenRating());
  EXPECT_EQ(OpenerGot(), "1\n" + url + "\n");
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
}

// Each case must return false and log its own reason. The error column is matched as a substring,
// so the wording around it is free to change.
TEST_F(RatingTest, RefusesWithoutAnEntryOrAWebAddress) {
  const struct {
    const char* name;
    bool entryForThisPlatform;
    const char* url;
    const char* error;
  } cases[] = {
      {"no entry for the running platform", false, "https://play.google.com/",
       "OpenRating called but no conf defined for current platform."},
      {"an entry without a URL", true, "", "not an http(s) address"},
      {"a local file", true, "file:///etc/passwd", "not an http(s) address"},
      {"another scheme", true, "javascript:alert(1)", "not an http(s) address"},
      {"an option for the opener", true, "--help", "not an http(s) address"},
      {"no host", true, "https:///store", "not an http(s) address"},
      {"a space that would split it", true, "https://a.example/x y", "not an http(s) address"},
  };
  // An entry for a platform that is certainly not the running one: Android, or IPhonePlayer when
  // the tests themselves run on Android.
  const RuntimePlatform other = Application::platform() == RuntimePlatform::Android
                                    ? RuntimePlatform::IPhonePlayer
                                    : RuntimePlatform::Android;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the error of an earlier case with the same text would satisfy the check below.
    log_.Clear();
    RatingManager& manager =
        Manager({{c.entryForThisPlatform ? Application::platform() : other, c.url}});
    EXPECT_FALSE(manager.OpenRating());
    EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, c.error));
    // The object stays in the scene, so it is switched off before the next case adds a manager of
    // its own.
    manager.gameObject().SetActive(false);
  }
  // A file that should not appear cannot be polled for, so a wrongly started opener gets 50 ms to
  // leave its trace. One check after the loop covers all the cases, since they share the
  // directory.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(Args())) << "nothing was handed to the opener";
}

TEST_F(RatingTest, TryOpenRatingNeedsAManagerInTheScene) {
  RatingManager::TryOpenRating();
  EXPECT_TRUE(log_.Contains(LogLevel::Error,
                            "TryOpenRating but there is not RatingManager instance in the scene."));
  // The scheme is matched without regard to case, and the address is handed on as written, not
  // lowered. No frame is stepped in between, so the manager must be found as soon as it has been
  // added.
  Manager({{Application::platform(), "HTTPS://play.google.com/store"}});
  log_.Clear();
  RatingManager::TryOpenRating();
  EXPECT_EQ(OpenerGot(), "1\nHTTPS://play.google.com/store\n");
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
}

// The rotation lock as the device reports it: 1 is auto-rotation on.
class FixedRotationSetting : public engine::AndroidSystemSettings {
 public:
  // Keeps a reference, not a copy: the bridge takes ownership of this object, and the test still
  // changes the answer through its own variable.
  explicit FixedRotationSetting(int& value) : value_(value) {}
  int getInt(std::string_view name) override {
    // Any other name throws, so code that asks for the wrong setting cannot get a believable value
    // back.
    if (name != "accelerometer_rotation") throw engine::SettingNotFoundError(std::string(name));
    return value_;
  }

 private:
  int& value_;
};

class RotationTest : public sbtest::EngineTest {
 protected:
  void SetUp() override {
    Screen::Reset();
    engine::AndroidBridge::SetSystemSettings(std::make_unique<FixedRotationSetting>(setting_));
  }
  // The bridge's object refers to setting_, so it is removed while the fixture is still alive.
  // Screen keeps its state between tests and is reset on both sides.
  void TearDown() override {
    engine::AndroidBridge::SetSystemSettings(nullptr);
    Screen::Reset();
  }
  int setting_ = 1;
};

TEST_F(RotationTest, FollowsTheDeviceLockAndStaysInPortrait) {
  scene().CreateGameObject("Rotation").AddComponent<game::ScreenAutorotation>();
  Step(1);
  EXPECT_EQ(Screen::requestedOrientation(), ScreenOrientation::AutoRotation);
  EXPECT_TRUE(Screen::autorotateToPortrait());
  EXPECT_TRUE(Screen::autorotateToPortraitUpsideDown());
  EXPECT_FALSE(Screen::autorotateToLandscapeLeft()) << "the screens are portrait only";
  EXPECT_FALSE(Screen::autorotateToLandscapeRight());
  Screen::SetDeviceOrientation(ScreenOrientation::PortraitUpsideDown);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::PortraitUpsideDown);
  // Landscape is not among the allowed orientations, so the screen keeps the last one it accepted,
  // upside down.
  Screen::SetDeviceOrientation(ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::PortraitUpsideDown);

  // The player locks the rotation while away; back in front the screen stays where it is.
  setting_ = 0;
  // No frame is stepped after the setting changes: losing and regaining the focus is enough for
  // the lock to be read again.
  engine_.SetFocused(false);
  engine_.SetFocused(true);
  EXPECT_FALSE(Screen::autorotateToPortrait());
  EXPECT_FALSE(Screen::autorotateToPortraitUpsideDown());
  // With both portrait flags off, turning the device upright changes nothing.
  Screen::SetDeviceOrientation(ScreenOrientation::Portrait);
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::PortraitUpsideDown);
}

using DisableOnStartTest = sbtest::EngineTest;

TEST_F(DisableOnStartTest, HidesItsObjectBeforeTheFirstFrame) {
  engine::GameObject& marker = scene().CreateGameObject("Marker");
  marker.AddComponent<game::DisableOnStart>();
  // Adding the component must not hide the object yet; that happens within the first step.
  EXPECT_TRUE(marker.activeSelf());
  Step(1);
  EXPECT_FALSE(marker.activeSelf());
}

}  // namespace
