#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/AudioDemo.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/scene/MainScene.h"

namespace stackbridge {
namespace fs = std::filesystem;

namespace {

struct Options {
  bool headless = false;
  uint64_t frames = 600;
  float dt = 1.0f / 60.0f;
  std::string content;
  std::string dataDir;
  std::string logLevel = "info";
  std::string logFile;
  std::string lang;
  std::string demo;
};

// The content folder that ships beside the program, else the repository's.
fs::path DefaultContentDir(const std::string& argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0);
  for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "content", ec)) return dir / "content";
    if (dir == dir.root_path()) break;
  }
  return "content";
}

int RunHeadless(const Options& options, const fs::path& contentDir) {
  engine::Engine engine;
  game::RegisterTypes();
  const auto load = engine.assets().LoadContent(contentDir);
  engine::Log::Info(fmt::format("Content: {} files, {} assets, {} prefabs, {} errors from {}",
                                load.files, load.assets, load.prefabs, load.errors,
                                contentDir.string()));
  game::BuildMainScene(engine);
  engine.RunFrames(options.frames, options.dt);
  engine.Quit();
  std::printf("frames: %llu\ngame time: %.3f s\n",
              static_cast<unsigned long long>(engine::Time::frameCount()),
              engine::Time::timeAsDouble());
  return 0;
}

}  // namespace

int RunCli(const std::vector<std::string>& args) {
  CLI::App app{"Stackbridge: race, stack planks, bridge the water.", "stackbridge"};
  Options options;
  app.add_flag("--headless", options.headless, "Run without a window at a fixed frame duration");
  app.add_option("--frames", options.frames, "Frames to run headless")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--dt", options.dt, "Frame duration in seconds when headless")
      ->check(CLI::Range(0.0001f, 0.3333f))
      ->capture_default_str();
  app.add_option("--content", options.content,
                 "Folder of the game's content (default: beside the program)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--data-dir", options.dataDir,
                 "Folder for the player's files (default: $XDG_DATA_HOME/stackbridge)");
  app.add_option("--log-level", options.logLevel, "debug, info, warning, error or off")
      ->check(CLI::IsMember({"debug", "info", "warning", "warn", "error", "off"}))
      ->capture_default_str();
  app.add_option("--log-file", options.logFile, "Also write the log to this file");
  app.add_option("--lang", options.lang,
                 "Language code instead of the device's (en, fr, pt-BR, ...)");
  app.add_option("--demo", options.demo,
                 "Run a demo scene of an engine module instead of the game");

  std::vector<std::string> argv = args;
  std::reverse(argv.begin(), argv.end());
  const std::string argv0 = argv.empty() ? std::string("stackbridge") : argv.back();
  if (!argv.empty()) argv.pop_back();
  try {
    app.parse(argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr,
                 "stackbridge: %s\nRun 'stackbridge --help' for the commands and options.\n",
                 e.what());
    return 2;
  }

  engine::Log::Configure(
      *engine::Log::ParseLevel(options.logLevel),
      options.logFile.empty() ? std::nullopt : std::optional<std::string>(options.logFile));
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  if (!options.lang.empty()) engine::Application::SetLanguageOverride(options.lang);
  if (options.demo == "audio") return RunAudioDemo({options.headless, options.dt});
  const fs::path contentDir =
      options.content.empty() ? DefaultContentDir(argv0) : fs::path(options.content);
  if (!options.headless) {
    engine::Log::Info("No window yet in this build: running headless");
  }
  return RunHeadless(options, contentDir);
}

}  // namespace stackbridge
