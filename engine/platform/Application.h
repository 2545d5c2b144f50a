#pragma once
// Application: facts about the running program and the device, and the few services the
// game asks of the platform. All static, main thread only.
//
//   std::string file = engine::Application::persistentDataPath() + "/save.json";
//   engine::Application::SetTargetFrameRate(60);
//   if (engine::Application::systemLanguage() == engine::SystemLanguage::French) ...
//   engine::Application::OpenURL("https://example.org/rate");
//
// The persistent data folder is $XDG_DATA_HOME/stackbridge (~/.local/share/stackbridge when
// XDG_DATA_HOME is unset or not absolute) unless the program sets one (--data-dir). It is
// created on first use. The language is the first non-empty of LC_ALL, LC_MESSAGES and LANG
// unless the program sets a code (--lang).
//
// Focus and pause come from the window driver through engine::Engine::SetFocused/SetPaused,
// which call OnApplicationFocus/OnApplicationPause on every active behaviour.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/platform/SystemLanguage.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

// "LinuxPlayer", "Android", "IPhonePlayer": the identifiers authored platform tables use.
std::string_view RuntimePlatformName(RuntimePlatform platform);

class Application {
 public:
  // The folder for the player's files, without a trailing slash; created on first use (a
  // failure is logged once and the path is still returned: writes there then fail and log).
  static const std::string& persistentDataPath();
  // Overrides the folder (--data-dir); an empty path goes back to the default.
  static void SetPersistentDataPath(const std::filesystem::path& folder);
  // The folder the environment names, whatever was set.
  static std::filesystem::path DefaultPersistentDataPath();

  static RuntimePlatform platform();
  static bool isMobilePlatform();

  // Frames per second the window driver aims for; -1 means the platform default (vsync).
  static int targetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

  // Hands the URL to the desktop's opener (xdg-open) in a detached process; the URL is
  // passed as one argument, never through a shell. False (and an error logged) when the URL
  // is empty, looks like an option, or the opener could not be started.
  static bool OpenURL(const std::string& url);
  // The program OpenURL starts (looked up on PATH when it has no slash).
  static void SetUrlOpener(std::string program) { urlOpener_ = std::move(program); }
  static const std::string& urlOpener() { return urlOpener_; }

  // Seconds since this process was started by the system (Linux: from /proc, 10 ms steps;
  // elsewhere since the program first asked); start-up times are measured with it.
  static double secondsSinceProcessStart();

  static SystemLanguage systemLanguage();
  // The locale string the language came from ("fr_FR.UTF-8"), or the override.
  static std::string systemLocale();
  // --lang: a code such as "fr", "pt-BR", "zh_TW"; empty goes back to the environment. An
  // unknown code is kept (the language is then Unknown) and logged as a warning.
  static void SetLanguageOverride(std::string code);
  // Whether a code was set (it then wins over anything the game stored).
  static bool languageOverridden();

 private:
  static inline int targetFrameRate_ = -1;
  static inline std::string urlOpener_ = "xdg-open";
};

}  // namespace engine
