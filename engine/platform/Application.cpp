/*
 * Answers questions about the process and its surroundings from environment variables, platform
 * macros and /proc, and starts the program that opens URLs. Overrides for the data folder and the
 * language live in function-local statics and win over the environment. The resolved folder is
 * cached until its setter clears it, while the locale is looked up again on each call. OpenURL
 * launches through two forks and learns over a pipe whether the start succeeded.
 */
#include "engine/platform/Application.h"

#include <fmt/core.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {
namespace fs = std::filesystem;

namespace {

struct DataFolder {
  fs::path override;
  std::string resolved;  // empty until first use after a change
};
DataFolder& dataFolder() {
  static DataFolder folder;
  return folder;
}

std::string& languageOverride() {
  static std::string code;
  return code;
}

// Folds unset and empty into one result, so callers need only test empty().
std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// Starts argv[0] in a grandchild so nothing is left to reap, and reports whether the exec
// itself worked: the grandchild writes errno into a close-on-exec pipe when it fails, so an
// empty read means the program is running.
bool LaunchDetached(const std::vector<std::string>& argv, std::string& error) {
  // Built before the fork, because allocating in the child of a multithreaded process can hang on
  // a lock another thread held. The pointers borrow from argv, which must stay alive until the
  // exec.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = std::strerror(errno);
    return false;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    error = std::strerror(errno);
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (child == 0) {
    ::close(fds[0]);
    const pid_t grandchild = ::fork();
    // The new session detaches the program from the game's terminal. After a failed exec, _exit
    // skips the exit handlers and stdio buffers inherited from the game.
    if (grandchild == 0) {
      ::setsid();
      ::execvp(args[0], args.data());
      const int code = errno;
      [[maybe_unused]] const ssize_t n = ::write(fds[1], &code, sizeof code);
      ::_exit(127);
    }
    // A failed second fork reports through the same pipe, so the parent treats it like a failed
    // exec.
    if (grandchild < 0) {
      const int code = errno;
      [[maybe_unused]] const ssize_t n = ::write(fds[1], &code, sizeof code);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent's write end has to be closed by now, or the read below would never reach end of
  // file. This wait is short: the middle child exits right after forking.
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int code = 0;
  ssize_t n;
  do {
    n = ::read(fds[0], &code, sizeof code);
  } while (n < 0 && errno == EINTR);
  ::close(fds[0]);
  if (n == static_cast<ssize_t>(sizeof code)) {
    error = std::strerror(code);
    return false;
  }
  return true;
}

}  // namespace

std::string_view RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case RuntimePlatform::OSXPlayer: return "OSXPlayer";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
  }
  return "LinuxPlayer";
}

fs::path Application::DefaultPersistentDataPath() {
  const fs::path xdg = EnvOrEmpty("XDG_DATA_HOME");
  // The XDG base-directory rules say a relative value is to be ignored.
  if (!xdg.empty() && xdg.is_absolute()) return xdg / "stackbridge";
  std::string home = EnvOrEmpty("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
      home = pw->pw_dir;
    }
  }
  if (home.empty()) home = ".";
  return fs::path(home) / ".local" / "share" / "stackbridge";
}

const std::string& Application::persistentDataPath() {
  DataFolder& folder = dataFolder();
  if (folder.resolved.empty()) {
    fs::path path = folder.override.empty() ? DefaultPersistentDataPath() : folder.override;
    std::error_code ec;
    // Pins a relative folder to the working directory of the first use, so a later chdir doesn't
    // move it. From /tmp, "a/../b/" becomes "/tmp/a/../b/", then "/tmp/b/", and finally "/tmp/b";
    // the size test keeps a bare "/" intact.
    fs::path absolute = fs::absolute(path, ec);
    if (!ec) path = absolute;
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    fs::create_directories(text, ec);
    if (ec || !fs::is_directory(text)) {
      Log::Error(
          fmt::format("Cannot create the data folder {}: {}. Choose another with "
                      "--data-dir DIR.",
                      text, ec ? ec.message() : "it is not a folder"));
    }
    folder.resolved = std::move(text);
  }
  return folder.resolved;
}

void Application::SetPersistentDataPath(const fs::path& folder) {
  dataFolder().override = folder;
  // A reference returned earlier stays valid but reads as empty until persistentDataPath() is
  // called again.
  dataFolder().resolved.clear();
}

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  // Tested before plain __APPLE__, which is defined for phones as well and would report them as
  // OSXPlayer.
  return RuntimePlatform::IPhonePlayer;
#elif defined(__APPLE__)
  return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}

bool Application::isMobilePlatform() {
  const RuntimePlatform p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

bool Application::OpenURL(const std::string& url) {
  if (url.empty() || url.front() == '-') {
    Log::Error(fmt::format("OpenURL refused \"{}\": not a URL", url));
    return false;
  }
  Log::Info("Opening URL " + url);
  std::string error;
  // Success means only that the opener started; its own exit status is not collected.
  if (!LaunchDetached({urlOpener_, url}, error)) {
    Log::Error(fmt::format("Cannot open {}: {} could not be started ({})", url, urlOpener_, error));
    return false;
  }
  return true;
}

std::string Application::systemLocale() {
  if (!languageOverride().empty()) return languageOverride();
  // POSIX precedence: with LC_ALL empty, LC_MESSAGES unset and LANG "fr_FR.UTF-8", the result is
  // "fr_FR.UTF-8".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string value = EnvOrEmpty(name);
    if (!value.empty()) return value;
  }
  return std::string();
}

SystemLanguage Application::systemLanguage() { return SystemLanguageFromLocale(systemLocale()); }

void Application::SetLanguageOverride(std::string code) {
  if (!code.empty() && SystemLanguageFromLocale(code) == SystemLanguage::Unknown) {
    Log::Warning(
        fmt::format("Unknown language code \"{}\": texts fall back to the default "
                    "language",
                    code));
  }
  languageOverride() = std::move(code);
}

bool Application::languageOverridden() { return !languageOverride().empty(); }

double Application::secondsSinceProcessStart() {
  // Set on the first call even where /proc works, so the fallback at the end counts from that
  // call.
  static const auto firstAsked = std::chrono::steady_clock::now();
#if defined(__linux__)
  // Field 22 of /proc/self/stat: the start time in clock ticks since boot (the command name
  // in field 2 may hold spaces, so fields are counted from its closing parenthesis).
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');
  timespec now{};
  const long ticks = ::sysconf(_SC_CLK_TCK);
  // CLOCK_BOOTTIME includes time spent suspended, as the kernel's start time does; a clock without
  // it would give too small an age after a sleep.
  if (close != std::string::npos && ticks > 0 && ::clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // The first word after the parenthesis is field 3, so the twentieth word read is field 22.
    for (int i = 3; i <= 22 && (fields >> field); ++i) {
    }
    char* end = nullptr;
    const unsigned long long started = std::strtoull(field.c_str(), &end, 10);
    if (end != field.c_str()) {
      // With 100 ticks per second, a start at 123450 ticks is 1234.5 s after boot; at 1240.0 s the
      // process is 5.5 s old.
      const double boot = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
      return boot - static_cast<double>(started) / static_cast<double>(ticks);
    }
  }
#endif
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - firstAsked).count();
}

}  // namespace engine
