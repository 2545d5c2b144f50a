// Which render quality a run draws at: the renderer's default, the stored setting and the
// run's flag, and the setting's round trip through the preferences file.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/RenderQuality.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

using engine::RenderQuality;
using engine::RenderQualitySource;
constexpr auto kLow = RenderQuality::Low;
constexpr auto kHigh = RenderQuality::High;

struct RendererCase {
  const char* renderer;
  RenderQuality level;
};

TEST(RenderQuality, SoftwareRasterisersDefaultToLowAndGpusToHigh) {
  // Matching ignores case, as the capital LLVMPIPE row shows. The word LLVM alone must not mean
  // software: the Radeon string contains it too and stays high.
  const RendererCase cases[] = {
      {"4.5 (Core Profile) Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256 bits)", kLow},
      {"llvmpipe (LLVM 15.0.6, 128 bits)", kLow},
      {"softpipe", kLow},
      {"Software Rasterizer", kLow},
      {"Mesa DRI swrast", kLow},
      {"Google SwiftShader", kLow},
      {"LLVMPIPE (LLVM 11.0.1, 256 bits)", kLow},
      {"4.6 (Core Profile) Mesa 22.3.6, AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6)", kHigh},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kHigh},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", kHigh},
      {"Mali-G76", kHigh},
      {"", kHigh},  // nothing known: the full look
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.renderer);
    // With neither flag nor setting, the renderer's name alone decides, and the source is Renderer
    // even for an empty name.
    const engine::RenderQualityChoice choice =
        engine::ChooseRenderQuality(c.renderer, std::nullopt, std::nullopt);
    EXPECT_EQ(choice.level, c.level);
    EXPECT_EQ(choice.source, RenderQualitySource::Renderer);
  }
}

TEST(RenderQuality, TheFlagWinsOverTheSettingWhichWinsOverTheRenderer) {
  struct Case {
    const char* renderer;
    std::optional<RenderQuality> flag, setting;
    RenderQuality level;
    RenderQualitySource source;
  };
  const char* soft = "llvmpipe (LLVM 15.0.6, 256 bits)";
  const char* gpu = "AMD Radeon RX 580";
  // In the first five rows the winning input asks for the opposite of what the inputs below it
  // would give, so a wrong order of precedence changes the level. In the last row only the
  // renderer is left to decide.
  const Case cases[] = {
      {soft, kHigh, std::nullopt, kHigh, RenderQualitySource::Flag},
      {soft, kHigh, kLow, kHigh, RenderQualitySource::Flag},
      {gpu, kLow, kHigh, kLow, RenderQualitySource::Flag},
      {soft, std::nullopt, kHigh, kHigh, RenderQualitySource::Setting},
      {gpu, std::nullopt, kLow, kLow, RenderQualitySource::Setting},
      {gpu, std::nullopt, std::nullopt, kHigh, RenderQualitySource::Renderer},
  };
  for (const auto& c : cases) {
    const engine::RenderQualityChoice choice =
        engine::ChooseRenderQuality(c.renderer, c.flag, c.setting);
    EXPECT_EQ(choice.level, c.level) << c.renderer;
    EXPECT_EQ(choice.source, c.source) << c.renderer;
  }
}

TEST(RenderQuality, TheLogLineNamesTheRendererTheLevelAndWhy) {
  const std::string soft = "4.5 (Core Profile) Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256 bits)";
  // The words in brackets follow the source of the choice, so the same renderer is described
  // differently once a flag decides.
  EXPECT_EQ(engine::DescribeRenderQualityChoice(
                engine::ChooseRenderQuality(soft, std::nullopt, std::nullopt), soft),
            "Renderer: " + soft + ", quality low (a software renderer)");
  EXPECT_EQ(engine::DescribeRenderQualityChoice(
                engine::ChooseRenderQuality(soft, kHigh, std::nullopt), soft),
            "Renderer: " + soft + ", quality high (--quality)");
  // This renderer would default to high, so low can only come from the setting.
  EXPECT_EQ(engine::DescribeRenderQualityChoice(
                engine::ChooseRenderQuality("Mali-G76", std::nullopt, kLow), "Mali-G76"),
            "Renderer: Mali-G76, quality low (the saved setting)");
}

TEST(RenderQuality, NamesParseBackAndAnythingElseIsNoLevel) {
  for (RenderQuality q : {kLow, kHigh}) {
    EXPECT_EQ(engine::ParseRenderQuality(engine::RenderQualityName(q)), q);
  }
  EXPECT_EQ(engine::ParseRenderQuality("LOW"), kLow);
  // Case is ignored but the whole text must match: a prefix such as "lo" or a trailing space gives
  // no level.
  for (const char* text : {"", "medium", "lo", "high ", "1"}) {
    EXPECT_FALSE(engine::ParseRenderQuality(text).has_value()) << '"' << text << '"';
  }
}

// Points the preferences at a temporary folder, so these tests neither read nor change the ones of
// the user running them. The path and the preferences are shared by the whole process, hence the
// set-up and reset around each test.
class StoredRenderQuality : public ::testing::Test {
 protected:
  // The path has to change before Reload, which then replaces values held from an earlier test
  // with what the new folder contains.
  void SetUp() override {
    engine::Application::SetPersistentDataPath(dir_.path());
    engine::PlayerPrefs::Reload();
  }
  // Runs before dir_ is destroyed, so the shared path no longer names that folder when it goes.
  void TearDown() override { engine::Application::SetPersistentDataPath({}); }
  sbtest::TempFolder dir_;
};

TEST_F(StoredRenderQuality, TheSettingIsSavedInThePreferencesFile) {
  // The engine:: prefix is needed: inside the fixture the bare name means the test class, not the
  // function.
  EXPECT_FALSE(engine::StoredRenderQuality().has_value());
  // No separate save call comes before the Reload, so storing must itself get the value into the
  // file; otherwise the reload would lose it.
  engine::StoreRenderQuality(kLow);
  engine::PlayerPrefs::Reload();  // what the next start reads
  EXPECT_EQ(engine::StoredRenderQuality(), kLow);
  EXPECT_EQ(engine::PlayerPrefs::GetString(engine::kRenderQualityPref), "low");
  // Storing the other level checks that an existing entry is replaced, not just that a first one
  // is written.
  engine::StoreRenderQuality(kHigh);
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(engine::StoredRenderQuality(), kHigh);
}

TEST_F(StoredRenderQuality, AnUnknownStoredValueLeavesTheChoiceToTheRenderer) {
  // A text that names no level reads as no setting at all, the same as a missing entry, and not as
  // an error or a default level.
  engine::PlayerPrefs::SetString(engine::kRenderQualityPref, "ultra");
  EXPECT_FALSE(engine::StoredRenderQuality().has_value());
  engine::PlayerPrefs::SetInt(engine::kRenderQualityPref, 1);  // the wrong kind altogether
  EXPECT_FALSE(engine::StoredRenderQuality().has_value());
  // The wrong-kind value is still stored here; it arrives as an empty setting, so llvmpipe falls
  // through to the renderer's default of low.
  EXPECT_EQ(
      engine::ChooseRenderQuality("llvmpipe", std::nullopt, engine::StoredRenderQuality()).level,
      kLow);
}

}  // namespace
