#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

#include "app/AudioDemo.h"
#include "app/CliChecks.h"
#include "app/InputScript.h"
#include "app/RenderDemo.h"
#include "app/RoundWorkers.h"
#include "app/UiDemo.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/BackgroundWrites.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UiBatch.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/window/FrameLoop.h"
#include "engine/window/Window.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/scene/ContentCheck.h"
#include "game/scene/MainInterface.h"
#include "game/scene/MainScene.h"
#include "game/scene/PlayerAutopilot.h"
#include "game/scene/RoundSim.h"
#include "game/scene/TestSection.h"
#include "game/services/AudioManager.h"
#include "game/services/LocalPublisherSdk.h"
#include "game/ui/UIDebugToggle.h"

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
  std::string window = "540x960";
  std::string screenshot;
  std::vector<uint64_t> shots;  // frames to save with --screenshot, each as <name>-<frame>.png
  std::string inputScript;
  bool framesGiven = false;
  int64_t level = 0;
  int32_t seed = 0;
  std::string cohort;
  bool levelGiven = false;
  bool seedGiven = false;
  std::string section;       // with --level: play this section whatever the level draws
  std::string audioCapture;  // WAV file of everything mixed
  std::string sound;         // "on" or "off": the sound setting for this run; empty: as saved
  std::string quality;       // "low" or "high": the render quality for this run; empty: chosen
  bool autopilot = false;
  std::string debugPassword;  // the developer menu's, for this run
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

// Content that fails its loading checks: the errors as `stackbridge validate` prints them,
// and how to see them all.
void PrintContentErrors(const game::ContentReport& report, const fs::path& contentDir) {
  for (const game::ContentError& e : report.errors) {
    std::fprintf(stderr, "%s\n", e.Text().c_str());
  }
  std::fprintf(stderr,
               "stackbridge: %s; the game can't start with it ('stackbridge validate --content "
               "%s' checks it)\n",
               report.Summary(contentDir).c_str(), contentDir.string().c_str());
}

// The screenshots an input script asked for in the frame under way (its shot lines), saved
// at the frame's end.
std::vector<std::string>& ScriptShots() {
  static std::vector<std::string> names;
  return names;
}

// Loads and checks the content into `engine`; false (errors printed) when the game can't run
// with it.
bool LoadContentOrExplain(engine::Engine& engine, const fs::path& contentDir) {
  const game::ContentReport report = game::LoadCheckedGameContent(engine, contentDir);
  for (const std::string& w : report.warnings) engine::Log::Warning(w);
  if (report.Ok()) return true;
  PrintContentErrors(report, contentDir);
  return false;
}

// --section NAME: the round about to warm up plays that section.
bool ForceSectionOrExplain(engine::Engine& engine, const std::string& section) {
  if (section.empty()) return true;
  std::string error;
  if (game::TestSection(engine, section, error)) return true;
  std::fprintf(stderr, "stackbridge: --section: %s\n", error.c_str());
  return false;
}

// The game's scene, or the render demo's (--demo render). Returns 0, or the exit code of the
// failure (printed): 1 for broken content, 2 for a bad input script or section name.
int BuildScene(engine::Engine& engine, const Options& options, const fs::path& contentDir) {
  game::RegisterTypes();
  if (options.demo == "render") {
    game::LoadGameContent(engine, contentDir);
    BuildRenderDemo(engine);
  } else if (options.demo == "ui") {
    game::LoadGameContent(engine, contentDir);
    BuildUiDemo(engine);
  } else {
    if (!LoadContentOrExplain(engine, contentDir)) return 1;
    // Headless runs have no interface; in a window the HUD counts the round down and starts it.
    const bool screens = !options.headless;
    if (options.levelGiven) {
      // A look at one level: the round alone, the player's files untouched.
      game::BuildMainScene(engine);
      if (!ForceSectionOrExplain(engine, options.section)) return 2;
      if (screens) game::BuildInterface(engine);
      game::StartHeadlessRound(
          engine, options.level,
          options.seedGiven ? std::optional<int32_t>(options.seed) : std::nullopt,
          /*countdown=*/!screens);
    } else {
      // The game: the saved level warms up behind the main menu.
      game::BuildMainScene(engine, {.meta = true});
      if (options.seedGiven) {
        // The saved level's first course, and its runners' looks, from the seed.
        game::CoreController* core = game::FindCoreController(engine);
        game::AppController* app = game::FindAppController(engine);
        if (core != nullptr && app != nullptr) {
          core->ForceSeed(app->GetPlayerLevel(), options.seed);
          core->SeedCosmetics(options.seed);
        }
      }
      if (screens) game::BuildInterface(engine);
    }
    if (options.autopilot) {
      engine.scene().CreateGameObject("Autopilot").AddComponent<game::PlayerAutopilot>().core =
          game::FindCoreController(engine);
    }
  }
  if (!options.sound.empty()) {
    // Through the same switches as the player's setting.
    if (auto manager = game::AudioManager::Instance()) {
      manager->SetSFXEnabled(options.sound == "on");
      manager->SetMusicEnabled(options.sound == "on");
    }
  }
  if (!options.inputScript.empty()) {
    auto& script =
        engine.scene().CreateGameObject("InputScript").AddComponent<engine::ScriptedInput>();
    std::string error;
    // A script's focus and minimise lines stand for the window's own reports of them.
    const ScriptApplication application{
        .focus = [&engine](bool focused) { engine.SetFocused(focused); },
        .minimise = [&engine](bool minimised) { engine.SetPaused(minimised); },
        .screenshot = options.screenshot.empty()
                          ? std::function<void(const std::string&)>()
                          : [](const std::string& name) { ScriptShots().push_back(name); }};
    if (!LoadInputScript(options.inputScript, script, error, application)) {
      std::fprintf(stderr, "stackbridge: %s\n", error.c_str());
      return 2;
    }
  }
  return 0;
}

struct SimOptions {
  int64_t level = 0;
  int32_t seed = 1;
  int32_t rounds = 1;
  bool json = false;
  std::string section;  // play this section whatever the level draws
  bool career = false;
  int32_t jobs = 0;  // worker processes; 0: the cores there are
};

// What both sim sub-commands print as rounds end: a progress bar on a terminal's stderr, and
// each round's ranking (or its JSON) on stdout.
class SimOutput {
 public:
  SimOutput(int32_t rounds, bool json) : rounds_(rounds), json_(json), writer_(stdout) {}
  void Progress(int32_t done) const {
    if (!bar_) return;
    const int filled = 30 * done / rounds_;
    std::fprintf(stderr, "\r[%s%s] %d/%d rounds", std::string(filled, '#').c_str(),
                 std::string(30 - filled, ' ').c_str(), done, rounds_);
    std::fflush(stderr);
  }
  void ClearBar() const {
    if (bar_) std::fprintf(stderr, "\r%*s\r", 50, "");
  }
  void Round(const game::SimRound& round) { Printed(Text(round)); }
  // What Round prints for a round: its JSON element or its table.
  std::string Text(const game::SimRound& round) const {
    return json_ ? game::RoundJson(round) : game::FormatRound(round);
  }
  // Prints the text Text gave for a round (perhaps in another process).
  void Printed(const std::string& text) {
    ClearBar();
    if (json_) {
      writer_.AddJson(text);
    } else {
      std::fputs(text.c_str(), stdout);
      std::fflush(stdout);
    }
  }
  void Finish() {
    ClearBar();
    if (json_) writer_.Finish();
  }

 private:
  int32_t rounds_;
  bool json_;
  bool bar_ = isatty(fileno(stderr)) != 0;
  game::RoundsJsonWriter writer_;
};

// --career: one session through the application controller, on from the saved level, the
// save in the data folder updated after every round.
int RunCareer(const SimOptions& sim, const fs::path& contentDir) {
  engine::EngineConfig config;
  config.render = false;
  engine::Engine engine(config);
  if (!LoadContentOrExplain(engine, contentDir)) return 1;
  game::BuildMainScene(engine, {.meta = true});
  SimOutput out(sim.rounds, sim.json);
  int32_t done = 0;
  out.Progress(done);
  const game::CareerSummary career =
      game::SimulateCareer(engine, sim.rounds, sim.seed, {}, [&](const game::SimRound& round) {
        // A round's line means its result is on the disk.
        engine::platform::BackgroundWrites::Flush();
        out.Round(round);
        out.Progress(++done);
      });
  engine.Quit();
  engine::PlayerPrefs::Save();
  engine::platform::BackgroundWrites::Flush();
  if (!career.played) {
    out.ClearBar();
    std::fprintf(stderr,
                 "stackbridge: the scene has no application controller to play a career "
                 "with (the log above says why)\n");
    return 1;
  }
  out.Finish();
  return career.AllEnded() ? 0 : 1;
}

// Whole rounds headless, one fresh engine each: seeds seed, seed + 1, ... Prints each round's
// ranking (or its JSON) as it ends, and a progress bar on a terminal. 0 when every
// round ended in won or game over.
int RunSim(const SimOptions& sim, const fs::path& contentDir) {
  SimOutput out(sim.rounds, sim.json);
  // One round in a fresh engine, or the exit code when the content or the section can't be
  // had (the reason is on stderr).
  const auto play = [&](int32_t i) -> std::variant<game::SimRound, RoundFailure> {
    engine::EngineConfig config;
    config.render = false;
    engine::Engine engine(config);
    if (!LoadContentOrExplain(engine, contentDir)) return RoundFailure{1};
    game::BuildMainScene(engine);
    if (!ForceSectionOrExplain(engine, sim.section)) return RoundFailure{2};
    game::SimRound round = game::SimulateRound(
        engine, sim.level, static_cast<int32_t>(static_cast<int64_t>(sim.seed) + i), {});
    engine.Quit();
    return round;
  };
  bool allEnded = true;
  const int32_t jobs = std::min(sim.jobs > 0 ? sim.jobs : AvailableCores(), sim.rounds);
  if (jobs <= 1) {
    for (int32_t i = 0; i < sim.rounds; ++i) {
      out.Progress(i);
      const auto round = play(i);
      if (const auto* failure = std::get_if<RoundFailure>(&round)) return failure->code;
      const auto& played = std::get<game::SimRound>(round);
      allEnded = allEnded && played.Ended();
      out.Round(played);
    }
    out.Finish();
    return allEnded ? 0 : 1;
  }
  out.Progress(0);
  std::string error;
  const int result = PlayRoundsInWorkers(
      {.rounds = sim.rounds, .jobs = jobs},
      [&](int32_t i) -> std::variant<PlayedRound, RoundFailure> {
        const auto round = play(i);
        if (const auto* failure = std::get_if<RoundFailure>(&round)) return *failure;
        const auto& played = std::get<game::SimRound>(round);
        return PlayedRound{out.Text(played), played.Ended()};
      },
      [&](int32_t, const PlayedRound& round) {
        allEnded = allEnded && round.ended;
        out.Printed(round.text);
      },
      [&](int32_t done) { out.Progress(done); }, error);
  if (result != 0) {
    out.ClearBar();
    if (!error.empty()) std::fprintf(stderr, "stackbridge: sim: %s\n", error.c_str());
    return result;
  }
  out.Finish();
  return allEnded ? 0 : 1;
}

struct ValidateOptions {
  bool json = false;
};

// `stackbridge validate`: every check of the content without a window. Prints each error (or
// the report as JSON) and a one-line summary; a progress bar on a terminal. 0 when clean.
int RunValidate(const ValidateOptions& validate, const fs::path& contentDir) {
  const bool bar = isatty(fileno(stderr)) != 0;
  game::ContentProgress progress;
  if (bar) {
    progress = [](int done, int total, std::string_view step) {
      const int filled = total > 0 ? 30 * done / total : 30;
      std::fprintf(stderr, "\r[%s%s] %d/%d %-28.28s", std::string(filled, '#').c_str(),
                   std::string(30 - filled, ' ').c_str(), done, total, std::string(step).c_str());
      std::fflush(stderr);
    };
  }
  const game::ContentReport report = game::ValidateContent(contentDir, progress);
  if (bar) std::fprintf(stderr, "\r%*s\r", 72, "");
  if (validate.json) {
    std::puts(report.ToJson(contentDir).c_str());
    return report.Ok() ? 0 : 1;
  }
  for (const game::ContentError& e : report.errors) std::printf("%s\n", e.Text().c_str());
  for (const std::string& w : report.warnings) std::printf("warning: %s\n", w.c_str());
  std::printf("%s\n", report.Summary(contentDir).c_str());
  return report.Ok() ? 0 : 1;
}

// --audio-capture: what the scene mixes, frame by frame, streamed into a WAV file. The sound
// is mixed in memory (no sound card needed), in step with the frames.
class AudioCapture {
 public:
  // False (printed) when the file can't be written or the sound is not mixed in memory.
  bool Start(engine::Engine& engine, const std::string& path) {
    path_ = path;
    audio_ = &engine.scene().GetOrAddSystem<engine::AudioSystem>();
    std::string error;
    if (!audio_->backend().rendersToMemory()) {
      error = "the sound can't be mixed in memory here (the log above says why)";
    } else if (wav_.Open(path, audio_->backend().outputChannels(), audio_->outputFrequency(),
                         error)) {
      audio_->StartCapture();
      return true;
    }
    std::fprintf(stderr, "stackbridge: --audio-capture: %s\n", error.c_str());
    return false;
  }
  void Frame() {
    if (audio_ == nullptr) return;
    const std::vector<float> samples = audio_->TakeCaptured();
    for (float s : samples) peak_ = std::max(peak_, std::abs(s));
    wav_.Append(samples);
  }
  // 0, or 1 when the file could not be written whole.
  int Finish() {
    if (audio_ == nullptr) return 0;
    Frame();
    const uint64_t frames = wav_.framesWritten();
    if (!wav_.Close()) {
      std::fprintf(stderr, "stackbridge: --audio-capture: writing %s failed\n", path_.c_str());
      return 1;
    }
    std::printf("audio capture: %s (%.2f s, peak %.3f%s)\n", path_.c_str(),
                static_cast<double>(frames) / std::max(audio_->outputFrequency(), 1),
                static_cast<double>(peak_), peak_ == 0.0f ? ", digital silence" : "");
    audio_ = nullptr;
    return 0;
  }

 private:
  std::string path_;
  engine::AudioSystem* audio_ = nullptr;
  engine::WavWriter wav_;
  float peak_ = 0.0f;
};

int RunHeadless(const Options& options, const fs::path& contentDir) {
  engine::Engine engine;
  if (const int failed = BuildScene(engine, options, contentDir); failed != 0) return failed;
  AudioCapture capture;
  if (!options.audioCapture.empty() && !capture.Start(engine, options.audioCapture)) return 1;
  for (uint64_t i = 0; i < options.frames && !engine.quitRequested(); ++i) {
    engine.Step(options.dt);
    capture.Frame();
  }
  engine.Quit();
  if (const int failed = capture.Finish(); failed != 0) return failed;
  std::printf("frames: %llu\ngame time: %.3f s\n",
              static_cast<unsigned long long>(engine::Time::frameCount()),
              engine::Time::timeAsDouble());
  if (const auto* world = engine.scene().GetSystem<engine::RenderWorld>()) {
    std::printf("draw calls (last frame, null renderer): %d\n", world->lastFrameStats().drawCalls);
  }
  return 0;
}

// The window with its GL renderer, running in real time until closed; with --screenshot it
// runs --frames frames (60 unless given) at --dt each, saves the last one as a PNG and exits.
// What F3 shows: the physics colliders and the navigation mesh of the active scene.
void AddDebugLineSources() {
  engine::DebugDraw::AddSource("physics", [](engine::DebugLineSink& out) {
    std::vector<engine::DebugLine> lines;
    engine::Physics::CollectDebugLines(lines);
    for (const auto& l : lines) out.Line(l.from, l.to, l.color);
  });
  engine::DebugDraw::AddSource("navigation", [](engine::DebugLineSink& out) {
    const engine::NavMeshTriangulation mesh = engine::NavMesh::CalculateTriangulation();
    const engine::Color walkable(0.2f, 0.9f, 1.0f, 0.8f);
    const engine::Vector3 lift(0.0f, 0.03f, 0.0f);  // just above the ground it lies on
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      for (int k = 0; k < 3; ++k) {
        const engine::Vector3 a = mesh.vertices.at(mesh.indices[i + k]) + lift;
        const engine::Vector3 b = mesh.vertices.at(mesh.indices[i + (k + 1) % 3]) + lift;
        out.Line(a, b, walkable);
      }
    }
  });
}

// The backdrop of the first frame a window shows, before the game's own: the menu's sky
// at the horizon, so that the menu's first frame follows it without a flash.
constexpr engine::Color kFirstFrameColor(0.80f, 0.91f, 1.0f, 1.0f);

// The window opens filled rather than black or garbage: one plain frame is shown as soon as
// it has a context, before the renderer's programs are compiled.
void ShowFirstFrame(engine::Window& window) {
  engine::GlClearWindow(kFirstFrameColor.r, kFirstFrameColor.g, kFirstFrameColor.b);
  window.SwapBuffers();
  engine::Log::Infof("Window shown: first frame {:.0f} ms after start",
                     engine::Application::secondsSinceProcessStart() * 1000.0);
}

// Draws a frame like the first one into the renderer's own target without showing it, while
// the scene may still be building: a software driver compiles what every frame needs
// whatever it draws (the overlay's program, the copy to the window) on first use, and does
// it here rather than in the menu's first frame.
void WarmUpRenderer(engine::RenderBackend& gl, const engine::Window& window) {
  const int w = window.drawableWidth(), h = window.drawableHeight();
  gl.BeginFrame(w, h);
  engine::UiBatch backdrop;
  backdrop.AddQuad(nullptr, {}, {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)},
                   {0.0f, 0.0f, 1.0f, 1.0f}, kFirstFrameColor);
  gl.SubmitOverlay(backdrop);
  gl.EndFrame();
}

int RunWindowed(const Options& options, const fs::path& contentDir) {
  AddDebugLineSources();
  const bool screenshot = !options.screenshot.empty();
  // A played window is heard; a screenshot run mixes silently, and a captured one into memory
  // (the capture is what would have been heard).
  const bool capturing = !options.audioCapture.empty();
  if (!screenshot && !capturing) engine::AudioSettings::SetOutput(engine::AudioOutput::Device);

  // The content and the scene are built on a worker thread while this one opens the window
  // and starts the renderer: neither needs the other until the first frame. The scene's
  // side touches no SDL, GL or Screen state until it is joined; the window reports its size
  // to Screen after that.
  engine::Window::PrepareProcess();
  engine::Engine engine;
  const auto msSinceStart = [] { return engine::Application::secondsSinceProcessStart() * 1000.0; };
  std::future<int> built =
      std::async(std::launch::async, [&engine, &options, &contentDir, &msSinceStart] {
        const int code = BuildScene(engine, options, contentDir);
        engine::Log::Debugf("Start-up: scene built at {:.0f} ms", msSinceStart());
        return code;
      });

  engine::WindowConfig config;
  std::sscanf(options.window.c_str(), "%dx%d", &config.width, &config.height);
  config.hidden = screenshot;
  config.reportSize = false;
  auto window = engine::Window::Create(config);
  if (!window) {
    built.wait();
    std::fprintf(stderr,
                 "stackbridge: no window could be opened (the log above says why). Run with "
                 "--headless, or under xvfb-run -a for screenshots.\n");
    return 1;
  }
  ShowFirstFrame(*window);
  // The run's flag, else the player's setting, else what suits the renderer. The setting is
  // in the preferences, which the scene's thread reads: the renderer starts on the flag or
  // the renderer's default and takes the setting once the scene is built.
  const std::string renderer = engine::GlContextDescription();
  const std::optional<engine::RenderQuality> qualityFlag =
      engine::ParseRenderQuality(options.quality);
  engine::RenderQualityChoice quality =
      engine::ChooseRenderQuality(renderer, qualityFlag, std::nullopt);
  auto gl = engine::CreateGlRenderBackend(
      {.flavour = window->isGles() ? engine::GlFlavour::Es30 : engine::GlFlavour::Desktop33,
       .quality = quality.level});
  if (!gl->Init()) {
    built.wait();
    std::fprintf(stderr,
                 "stackbridge: the OpenGL renderer can't start (the log above says why). Run "
                 "with --headless.\n");
    return 1;
  }
  WarmUpRenderer(*gl, *window);
  engine::Log::Debugf("Start-up: renderer ready at {:.0f} ms", msSinceStart());
  int code = built.get();
  // Loading and building leave freed scratch (file texts, parsed documents) in the heap.
  engine::ProcessMemory::ReleaseFreeHeap();
  window->ReportScreenSize();
  quality = engine::ChooseRenderQuality(renderer, qualityFlag, engine::StoredRenderQuality());
  gl->SetQuality(quality.level);
  engine::Log::Info(engine::DescribeRenderQualityChoice(quality, renderer));
  engine::RenderBackend::SetCurrent(gl.get());
  // A scene that can't be built (broken content, a broken input script) still shuts the
  // renderer down below.
  if (code == 0) {
    engine.scene().GetOrAddSystem<engine::RenderWorld>();
    engine::FrameLoopOptions loop;
    bool saved = false;
    AudioCapture capture;
    if (capturing && !capture.Start(engine, options.audioCapture)) code = 1;
    if (screenshot) {
      loop.fixedFrameDt = options.dt;
      loop.maxFrames = options.framesGiven ? options.frames : 60;
      if (!options.shots.empty()) {
        loop.maxFrames =
            std::max(loop.maxFrames, *std::max_element(options.shots.begin(), options.shots.end()));
      }
      // One file per listed frame (FILE-<frame>.png) or the last frame (FILE), and one per
      // shot line of the input script (FILE-<name>.png).
      auto save = [&](const std::string& suffix, uint64_t frame) {
        fs::path file = options.screenshot;
        if (!suffix.empty()) {
          file.replace_filename(
              fmt::format("{}-{}{}", file.stem().string(), suffix, file.extension().string()));
        }
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        const bool written =
            gl->ReadPixels(w, h, pixels) && engine::WritePng(file.string(), w, h, pixels);
        if (written) {
          std::printf("screenshot: %s (%dx%d, frame %llu)\n", file.string().c_str(), w, h,
                      static_cast<unsigned long long>(frame));
        }
        saved = saved || written;
      };
      loop.afterFrame = [&, save](uint64_t frame) {
        for (const std::string& name : ScriptShots()) save(name, frame);
        ScriptShots().clear();
        const bool listed =
            std::find(options.shots.begin(), options.shots.end(), frame) != options.shots.end();
        if (options.shots.empty() ? frame != loop.maxFrames : !listed) return;
        save(options.shots.empty() ? std::string() : std::to_string(frame), frame);
      };
    }
    const bool menu = options.demo.empty() && !options.levelGiven;
    loop.afterPresent = [menu](uint64_t frame) {
      if (frame != 1) return;
      // How long a player waits for the menu: from the process's start to its first shown frame.
      if (menu) {
        engine::Log::Info(fmt::format("Main menu shown: first frame {:.0f} ms after start",
                                      engine::Application::secondsSinceProcessStart() * 1000.0));
      }
      // The first frame uploaded what it shows: the pixels painted for it are freed.
      engine::ProcessMemory::ReleaseFreeHeap();
      engine::Log::Info("Memory: " + engine::ProcessMemory::Describe() + " after the first frame");
    };
    if (capturing) {
      loop.afterFrame = [&capture, shot = std::move(loop.afterFrame)](uint64_t frame) {
        capture.Frame();
        if (shot) shot(frame);
      };
    }
    const uint64_t frames = code == 0 ? engine::RunFrameLoop(engine, *window, loop) : 0;
    if (!engine.quitRequested()) engine.Quit();
    if (const int failed = capture.Finish(); failed != 0) code = failed;
    engine::PlayerPrefs::Save();
    engine::platform::BackgroundWrites::Flush();
    if (screenshot && !saved) {
      std::fprintf(stderr,
                   "stackbridge: no screenshot written to %s (ran %llu frames; the log above "
                   "says why)\n",
                   options.screenshot.c_str(), static_cast<unsigned long long>(frames));
      code = 1;
    }
  }
  engine::RenderBackend::SetCurrent(nullptr);
  gl->Shutdown();
  gl.reset();
  window.reset();
  return code;
}

}  // namespace

int RunCli(const std::vector<std::string>& args) {
  CLI::App app{"Stackbridge: race, stack planks, bridge the water.", "stackbridge"};
  Options options;
  app.add_flag("--headless", options.headless, "Run without a window at a fixed frame duration");
  app.add_option("--frames", options.frames, "Frames to run headless, or before a --screenshot")
      ->check(WholeNumber(1, kMaxFrames, "frames"))
      ->capture_default_str();
  app.add_option("--dt", options.dt,
                 "Frame duration in seconds when headless or for a --screenshot")
      ->check(Decimal(0.0001, 0.3333, "frame durations in seconds"))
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
  app.add_option("--window", options.window, "Window size in pixels, WIDTHxHEIGHT")
      ->check(CLI::Validator(
          [](std::string& v) {
            return std::regex_match(v, std::regex("[1-9][0-9]{1,4}x[1-9][0-9]{1,4}"))
                       ? std::string()
                       : "expected WIDTHxHEIGHT, for example 540x960, got '" + v + "'";
          },
          "WxH"))
      ->capture_default_str();
  app.add_option("--level", options.level,
                 "Warm up this level (0 is the first), then run the round: countdown and start")
      ->check(WholeNumber(0, std::numeric_limits<int64_t>::max(), "levels"));
  app.add_option("--seed", options.seed,
                 "Seed of the course of --level, or of the saved level's first round (default: "
                 "drawn)")
      ->check(WholeNumber(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                          "seeds"));
  app.add_flag("--autopilot", options.autopilot,
               "The player's runner steers itself, as in sim (demos, recorded runs)");
  app.add_option("--section", options.section,
                 "With --level: play this section (Section_Meadow, ...) whatever the level draws")
      ->needs("--level");
  app.add_option("--cohort", options.cohort,
                 "A/B test cohort for this run, instead of the stored one (Control, A, B, ...)");
  app.add_option("--screenshot", options.screenshot,
                 "Run --frames frames (default 60) in a window and save the last as this PNG");
  app.add_option("--shots", options.shots,
                 "With --screenshot: save these frames instead, as NAME-FRAME.png")
      ->delimiter(',')
      ->check(WholeNumber(1, kMaxFrames, "frames"))
      ->needs("--screenshot");
  app.add_option("--debug-password", options.debugPassword,
                 "Password of the developer menu for this run (default: the preference "
                 "debug_password, else the built-in one)")
      ->check(CLI::Validator(
          [](std::string& v) {
            return v.empty() ? std::string("the password can't be empty") : std::string();
          },
          ""));
  app.add_option("--audio-capture", options.audioCapture,
                 "Write everything the game mixes to this WAV file (mixed in memory: works "
                 "without a sound card, and a window is then not heard)");
  app.add_option("--sound", options.sound,
                 "on or off: sound and music for this run instead of the saved setting")
      ->check(CLI::IsMember({"on", "off"}));
  app.add_option("--quality", options.quality,
                 "low or high: the render quality for this run instead of the saved setting "
                 "(default: low on a software renderer, high elsewhere)")
      ->check(CLI::IsMember({"low", "high"}));
  app.add_option("--input-script", options.inputScript,
                 "Play timed keys, touches, typed text and window events from this file (see "
                 "app/InputScript.h)")
      ->check(CLI::ExistingFile);

  SimOptions sim;
  CLI::App* simCommand = app.add_subcommand(
      "sim", "Play whole rounds headless as fast as possible, the player on autopilot");
  simCommand->add_option("--level", sim.level, "Level to play (0 is the first)")
      ->check(WholeNumber(0, std::numeric_limits<int64_t>::max(), "levels"));
  simCommand->add_option("--seed", sim.seed, "Seed of the first round; the next rounds count on")
      ->check(WholeNumber(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                          "seeds"))
      ->capture_default_str();
  simCommand->add_option("--rounds", sim.rounds, "Rounds to play")
      ->check(WholeNumber(1, kMaxRounds, "rounds"))
      ->capture_default_str();
  simCommand->add_flag("--json", sim.json, "Print the rounds as JSON");
  simCommand
      ->add_flag("--career", sim.career,
                 "Play on from the saved level as a player would, saving after every round "
                 "(the save of --data-dir)")
      ->excludes("--level");
  simCommand
      ->add_option("--jobs", sim.jobs,
                   "Play the rounds in this many worker processes (default: one per core); the "
                   "output is the same as with --jobs 1")
      ->check(WholeNumber(1, 1024, "worker processes"))
      ->excludes("--career");
  simCommand->add_option("--section", sim.section,
                         "Play this section (Section_Meadow, ...) whatever the level draws");

  ValidateOptions validate;
  CLI::App* validateCommand = app.add_subcommand(
      "validate", "Check every definition, locale and section of the content, without a window");
  validateCommand
      ->add_option("--content", options.content,
                   "Folder of the game's content (default: beside the program)")
      ->check(CLI::ExistingDirectory);
  validateCommand->add_flag("--json", validate.json, "Print the report as JSON");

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

  if (std::string error; !engine::Log::Configure(
          *engine::Log::ParseLevel(options.logLevel),
          options.logFile.empty() ? std::nullopt : std::optional<std::string>(options.logFile),
          &error)) {
    std::fprintf(stderr, "stackbridge: --log-file: %s\n", error.c_str());
    return 2;
  }
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  if (!options.lang.empty()) engine::Application::SetLanguageOverride(options.lang);
  if (options.demo == "audio") return RunAudioDemo({options.headless, options.dt});
  const fs::path contentDir =
      options.content.empty() ? DefaultContentDir(argv0) : fs::path(options.content);
  if (validateCommand->parsed()) return RunValidate(validate, contentDir);
  if (simCommand->parsed()) {
    // Nobody hears a simulation: sounds keep their clocks but nothing is mixed.
    engine::AudioSettings::SetOutput(engine::AudioOutput::Silent);
    // The rounds' own logs are noise next to their tables unless asked for.
    if (app.count("--log-level") == 0) engine::Log::Configure(engine::LogLevel::Warning);
    if (const std::string error = CheckSimSeeds(sim.seed, sim.rounds); !error.empty()) {
      std::fprintf(stderr, "stackbridge: %s\n", error.c_str());
      return 2;
    }
    // Rounds that repeat on every machine: the control cohort unless one is asked for.
    game::LocalPublisherSdk::Default().SetCohortOverride(
        app.count("--cohort") > 0 ? options.cohort : std::string("Control"));
    if (sim.career && !sim.section.empty()) {
      std::fprintf(stderr,
                   "stackbridge: sim --section plays one level (--level N), not a --career\n");
      return 2;
    }
    if (sim.career) return RunCareer(sim, contentDir);
    if (simCommand->count("--level") == 0) {
      std::fprintf(stderr,
                   "stackbridge: sim needs --level N (the level to play) or --career (on from "
                   "the saved level)\nRun 'stackbridge sim --help' for its options.\n");
      return 2;
    }
    return RunSim(sim, contentDir);
  }
  options.framesGiven = app.count("--frames") > 0;
  options.levelGiven = app.count("--level") > 0;
  options.seedGiven = app.count("--seed") > 0;
  if (app.count("--cohort") > 0)
    game::LocalPublisherSdk::Default().SetCohortOverride(options.cohort);
  if (app.count("--debug-password") > 0) {
    game::UIDebugToggle::SetPasswordOverride(options.debugPassword);
  }
  if (!options.demo.empty() && options.demo != "render" && options.demo != "ui") {
    std::fprintf(stderr, "stackbridge: unknown demo '%s' (known: render, ui, audio)\n",
                 options.demo.c_str());
    return 2;
  }
  if (options.headless && !options.screenshot.empty()) {
    std::fprintf(stderr,
                 "stackbridge: --screenshot needs a window and can't be used with --headless "
                 "(use xvfb-run -a on a machine without a display)\n");
    return 2;
  }
  if (options.headless) return RunHeadless(options, contentDir);
  return RunWindowed(options, contentDir);
}

}  // namespace stackbridge
