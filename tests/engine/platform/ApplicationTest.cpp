/*
 * Exercises Application's view of the host: where data is stored, which language is in use, which
 * platform this is and how links are opened. Most tests set environment variables or an override,
 * query Application, then compare the answer or the captured log. The overrides are process-wide,
 * so the fixture clears them after each test, while ScopedEnv limits environment changes to a
 * block. Folder and opener tests work on real files, mostly inside a temporary folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformTypes.h"
#include "tests/engine/platform/TempFolder.h"

namespace {
namespace fs = std::filesystem;
using engine::Application;
using engine::LogLevel;
using engine::SystemLanguage;
using sbtest::ScopedEnv;

class ApplicationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // An empty path drops the override, so the folder is again derived from the environment.
    Application::SetPersistentDataPath({});
    Application::SetLanguageOverride("");
    Application::SetUrlOpener("xdg-open");
  }
  engine::LogCapture log_;
  sbtest::TempFolder dir_;
};

TEST_F(ApplicationTest, DataFolderFollowsXdgDataHomeAndIsCreatedOnFirstUse) {
  ScopedEnv xdg("XDG_DATA_HOME", (dir_.path() / "xdg").string());
  Application::SetPersistentDataPath({});
  // Clearing the override must not create anything; the query on the next line does.
  EXPECT_FALSE(fs::exists(dir_.path() / "xdg"));
  EXPECT_EQ(Application::persistentDataPath(), (dir_.path() / "xdg" / "stackbridge").string());
  EXPECT_TRUE(fs::is_directory(dir_.path() / "xdg" / "stackbridge"));
}

TEST_F(ApplicationTest, DataFolderFallsBackToHomeWhenXdgIsUnsetOrRelative) {
  ScopedEnv home("HOME", dir_.path().string());
  // The XDG specification says relative paths are to be ignored, and an empty value counts as
  // unset, so all three values must lead to the folder under HOME.
  for (std::optional<std::string> value :
       {std::optional<std::string>(), std::optional<std::string>("rel/dir"),
        std::optional<std::string>("")}) {
    ScopedEnv xdg("XDG_DATA_HOME", value);
    Application::SetPersistentDataPath({});
    EXPECT_EQ(Application::persistentDataPath(),
              (dir_.path() / ".local" / "share" / "stackbridge").string())
        << (value ? *value : "(unset)");
  }
}

TEST_F(ApplicationTest, DataDirOverridesAndTrailingSlashesAreDropped) {
  // Appending an empty component gives the path a trailing slash.
  Application::SetPersistentDataPath(dir_.path() / "custom" / "");
  EXPECT_EQ(Application::persistentDataPath(), (dir_.path() / "custom").string());
  EXPECT_TRUE(fs::is_directory(dir_.path() / "custom"));
  // Relative folders are made absolute against the working folder.
  Application::SetPersistentDataPath("relative-data");
  EXPECT_TRUE(fs::path(Application::persistentDataPath()).is_absolute());
  // This folder is under the working folder, not the temporary one, so the fixture would not
  // remove it.
  fs::remove_all(Application::persistentDataPath());
}

TEST_F(ApplicationTest, UncreatableDataFolderIsLoggedWithTheFix) {
  // A regular file stands where a parent folder is needed, so creation fails whatever the user's
  // permissions are.
  std::ofstream(dir_.path() / "file") << "x";
  Application::SetPersistentDataPath(dir_.path() / "file" / "data");
  // Called for its effect: asking for the path is what tries to create the folder and logs the
  // error.
  Application::persistentDataPath();
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, "--data-dir"));
}

TEST(SystemLanguageTest, LocaleStringsMapToLanguages) {
  // Codeset and modifier suffixes are ignored, as is case. For Chinese an explicit script beats
  // the region: zh-Hant-CN is Traditional although CN alone means Simplified. The language part
  // must match as a whole, or "frr" would pass for "fr".
  const std::pair<const char*, SystemLanguage> cases[] = {
      {"fr_FR.UTF-8", SystemLanguage::French},
      {"pt_BR", SystemLanguage::Portuguese},
      {"pt-BR", SystemLanguage::Portuguese},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_SG", SystemLanguage::ChineseSimplified},
      {"zh", SystemLanguage::ChineseSimplified},
      {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
      {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh-Hant-CN", SystemLanguage::ChineseTraditional},
      {"zh-Hans-TW", SystemLanguage::ChineseSimplified},
      {"C", SystemLanguage::Unknown},
      {"C.UTF-8", SystemLanguage::Unknown},
      {"POSIX", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
      {"de_DE@euro", SystemLanguage::German},
      {"en_US.UTF-8", SystemLanguage::English},
      {"EN", SystemLanguage::English},
      {"es_MX", SystemLanguage::Spanish},
      {"it_IT", SystemLanguage::Italian},
      {"ru_RU.KOI8-R", SystemLanguage::Russian},
      {"tr_TR", SystemLanguage::Turkish},
      {"ja_JP.eucJP", SystemLanguage::Japanese},
      {"ko_KR.UTF-8", SystemLanguage::Korean},
      {"nb_NO", SystemLanguage::Norwegian},
      {"sr_RS@latin", SystemLanguage::SerboCroatian},
      {"xx_YY", SystemLanguage::Unknown},
      {"frr_DE", SystemLanguage::Unknown},  // North Frisian, not French
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(engine::SystemLanguageFromLocale(locale), language) << '"' << locale << '"';
  }
}

TEST(SystemLanguageTest, NamesAndCodesRoundTrip) {
  // The loop relies on the enumerators being contiguous from 0 with Unknown last; a language added
  // after Unknown would go untested.
  for (int i = 0; i <= static_cast<int>(SystemLanguage::Unknown); ++i) {
    const auto language = static_cast<SystemLanguage>(i);
    EXPECT_EQ(engine::SystemLanguageFromName(engine::SystemLanguageName(language)), language);
    // Plain Chinese cannot survive the trip through a locale, because a bare "zh" reads as
    // ChineseSimplified.
    if (language != SystemLanguage::Unknown && language != SystemLanguage::Chinese) {
      EXPECT_EQ(engine::SystemLanguageFromLocale(engine::SystemLanguageCode(language)), language)
          << engine::SystemLanguageName(language);
    }
  }
  EXPECT_EQ(engine::SystemLanguageFromName("Klingon"), std::nullopt);
}

TEST_F(ApplicationTest, LanguageComesFromTheFirstSetLocaleVariableOrTheOverride) {
  // The variables are consulted in the order LC_ALL, LC_MESSAGES, LANG, and each block below
  // changes one of them to expose the next choice.
  ScopedEnv all("LC_ALL", "");
  ScopedEnv messages("LC_MESSAGES", "de_DE.UTF-8");
  ScopedEnv lang("LANG", "fr_FR.UTF-8");
  EXPECT_EQ(Application::systemLanguage(), SystemLanguage::German) << "empty LC_ALL is skipped";
  {
    ScopedEnv all2("LC_ALL", "ja_JP.UTF-8");
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Japanese);
  }
  {
    // nullopt removes the variable. With LC_ALL empty as well, LANG decides.
    ScopedEnv noMessages("LC_MESSAGES", std::nullopt);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::French);
  }
  Application::SetLanguageOverride("pt-BR");
  EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Portuguese);
  // The locale comes back as it was given, not normalised to pt_BR.
  EXPECT_EQ(Application::systemLocale(), "pt-BR");
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0u);
  Application::SetLanguageOverride("klingon");
  EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Unknown);
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Warning, "\"klingon\""));
  Application::SetLanguageOverride("");
  // German again shows both that an empty override hands control back to the environment and that
  // the inner blocks restored their variables.
  EXPECT_EQ(Application::systemLanguage(), SystemLanguage::German);
}

TEST_F(ApplicationTest, PlatformIsLinuxDesktopAndItsNamesReadFromContent) {
  EXPECT_EQ(Application::platform(), engine::RuntimePlatform::LinuxPlayer);
  EXPECT_FALSE(Application::isMobilePlatform());
  EXPECT_EQ(engine::RuntimePlatformName(engine::RuntimePlatform::Android), "Android");
  // Registration has to come before FromJson, which needs the enum names to turn the strings into
  // values.
  engine::RegisterPlatformTypes();
  struct Entry {
    // Both defaults differ from the values in the JSON, so a field that was skipped cannot pass.
    engine::RuntimePlatform platform = engine::RuntimePlatform::LinuxPlayer;
    SystemLanguage language = SystemLanguage::Unknown;
    static void Reflect(engine::Fields<Entry>& f) {
      f("platform", &Entry::platform);
      f("language", &Entry::language);
    }
  };
  Entry entry;
  engine::FromJson(engine::Json::parse(R"({"platform": "IPhonePlayer", "language": "French"})"),
                   entry);
  EXPECT_EQ(entry.platform, engine::RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(entry.language, SystemLanguage::French);
}

TEST_F(ApplicationTest, TargetFrameRateDefaultsToThePlatformsOwn) {
  EXPECT_EQ(Application::targetFrameRate(), -1);
  Application::SetTargetFrameRate(60);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  // TearDown does not reset the frame rate, so the test does it here.
  Application::SetTargetFrameRate(-1);
}

// The opener gets the URL as one argument, untouched by any shell.
TEST_F(ApplicationTest, OpenUrlPassesTheUrlAsOneArgumentWithoutAShell) {
  const fs::path script = dir_.path() / "opener.sh";
  const fs::path out = dir_.path() / "args.txt";
  const fs::path pwned = dir_.path() / "pwned";
  // The script records its argument count and first argument. It writes to a side file and renames
  // it, so the polling loop below cannot see a half-written result.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string()
                        << ".part'\nmv '" << out.string() << ".part' '" << out.string() << "'\n";
  ::chmod(script.c_str(), 0755);
  Application::SetUrlOpener(script.string());

  // The semicolon, the $(...) and the quotes mean something to a shell: either touch command would
  // create the marker file if a shell parsed the URL.
  const std::string url = "https://example.org/rate?a=1&b=2; touch " + pwned.string() +
                          " $(touch " + pwned.string() + ") 'q'";
  ASSERT_TRUE(Application::OpenURL(url));
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "Opening URL " + url));
  // The opener runs as a separate process, so wait for its output, for about a second at most. If
  // it never appears, the text stays empty and the comparison fails.
  for (int i = 0; i < 200 && !fs::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(ApplicationTest, OpenUrlFailsClearlyWithoutAnOpenerOrAUrl) {
  Application::SetUrlOpener((dir_.path() / "no-such-opener").string());
  EXPECT_FALSE(Application::OpenURL("https://example.org"));
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error, "could not be started"));
  log_.Clear();
  // "true" is a command that starts and succeeds, so the failures below can only come from
  // checking the URL.
  Application::SetUrlOpener("true");
  EXPECT_FALSE(Application::OpenURL(""));
  // A leading dash would make the opener read the URL as an option.
  EXPECT_FALSE(Application::OpenURL("--help"));
  // One error for each rejected URL; the earlier one was cleared.
  EXPECT_EQ(log_.Count(LogLevel::Error), 2u);
  EXPECT_FALSE(log_.ContainsSubstring(LogLevel::Info, "Opening URL"));
}

}  // namespace
