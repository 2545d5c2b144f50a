#include "engine/platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/platform/BackgroundWrites.h"

namespace engine::platform {
namespace fs = std::filesystem;

namespace {

std::string Describe(const char* what, const fs::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Temporary files of writers that were killed before their rename: "<name>.<pid>.tmp" whose
// process is gone. Removed after a successful write so crashes don't pile them up.
void RemoveStaleTemporaries(const fs::path& path) {
  std::error_code ec;
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string prefix = path.filename().string() + ".";
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0) {
      continue;
    }
    const std::string pidText = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::stol(pidText);
    if (pid == static_cast<long>(::getpid())) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove(entry.path(), ec);
  }
}

// The file a path finally names, following symbolic links (relative ones from the link's own
// folder). A dangling link gives the path it points to, so the first save creates it.
bool ResolveLinks(const fs::path& path, fs::path& resolved, int& error) {
  resolved = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::error_code ec;
    const fs::path target = fs::read_symlink(resolved, ec);
    if (ec) {
      error = ec.value();
      return false;
    }
    resolved = target.is_absolute() ? target : resolved.parent_path() / target;
  }
  error = ELOOP;
  return false;
}

// "20250131-142501", UTC, so names sort by time whatever the device's zone.
std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Renames without ever replacing what is at `to`; false with EEXIST when something is.
bool RenameNoReplace(const fs::path& from, const fs::path& to, int& error) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  error = errno;
  if (error != EINVAL && error != ENOSYS) return false;
  // A file system without the no-replace rename: check, then rename.
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) {
    error = EEXIST;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  error = errno;
  return false;
}

constexpr std::size_t kStampLength = 15;  // YYYYMMDD-HHMMSS

struct KeptCopy {
  std::string stamp;
  long number;  // 1 for the plain stamped name, then 2, 3...
  fs::path file;
};

// The copies named "<file>.<tag>-<stamp>[-<n>]" beside `path`, oldest first.
std::vector<KeptCopy> KeptCopies(const fs::path& path, std::string_view tag) {
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string prefix = path.filename().string() + "." + std::string(tag) + "-";
  std::vector<KeptCopy> copies;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < prefix.size() + kStampLength || name.compare(0, prefix.size(), prefix) != 0)
      continue;
    const std::string stamp = name.substr(prefix.size(), kStampLength);
    const std::string rest = name.substr(prefix.size() + kStampLength);
    long number = 1;
    if (!rest.empty()) {
      if (rest.size() < 2 || rest.size() > 10 || rest[0] != '-' ||
          rest.find_first_not_of("0123456789", 1) != std::string::npos)
        continue;
      number = std::stol(rest.substr(1));
    }
    copies.push_back({stamp, number, entry.path()});
  }
  std::sort(copies.begin(), copies.end(), [](const KeptCopy& a, const KeptCopy& b) {
    return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number);
  });
  return copies;
}

}  // namespace

fs::path TemporaryPathFor(const fs::path& path, long processId) {
  fs::path temp = path;
  temp += "." + std::to_string(processId) + ".tmp";
  return temp;
}

FileResult WriteFileAtomically(const fs::path& requested, std::string_view bytes) {
  // One writer per file at a time: the temporary name is the process's (a no-op on the
  // background writer's own thread).
  BackgroundWrites::Wait();
  FileResult result;
  fs::path path;
  if (int error = 0; !ResolveLinks(requested, path, error)) {
    result.error = Describe("cannot follow the link", requested, error);
    return result;
  }
  const fs::path temp = TemporaryPathFor(path, static_cast<long>(::getpid()));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    result.error = Describe("cannot create", temp, errno);
    return result;
  }
  int error = 0;
  bool written = WriteAll(fd, bytes, error);
  if (written && ::fsync(fd) != 0) {
    error = errno;
    written = false;
  }
  if (::close(fd) != 0 && written) {
    error = errno;
    written = false;
  }
  if (!written) {
    ::unlink(temp.c_str());
    result.error = Describe("cannot write", temp, error);
    return result;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = errno;
    ::unlink(temp.c_str());
    result.error = Describe("cannot replace", path, error);
    return result;
  }
  // The rename lives in the folder's entry table: flush it as well (best effort; some file
  // systems refuse fsync on folders, and the file itself is already safe).
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  RemoveStaleTemporaries(path);
  result.ok = true;
  return result;
}

FileResult ReadFileToString(const fs::path& path, std::string& out, std::size_t maxBytes) {
  // What this process asked to write is what it reads back.
  BackgroundWrites::Wait();
  return ReadRegularFile(path, out, maxBytes);
}

FileResult KeepFileAside(const fs::path& path, std::string_view tag, fs::path& keptAs) {
  BackgroundWrites::Wait();
  FileResult result;
  const std::string stamp = UtcStamp();
  const std::string base = path.string() + "." + std::string(tag) + "-" + stamp;
  // Numbers only grow within a second: a pruned name is never given to a newer copy, which
  // would then sort among the oldest.
  long next = 1;
  for (const KeptCopy& copy : KeptCopies(path, tag)) {
    if (copy.stamp == stamp) next = std::max(next, copy.number + 1);
  }
  int error = 0;
  for (long n = next; n < next + 1000; ++n) {
    keptAs = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    if (RenameNoReplace(path, keptAs, error)) {
      std::vector<KeptCopy> copies = KeptCopies(path, tag);
      std::error_code ec;
      for (std::size_t k = 0; k + kKeptCopies < copies.size(); ++k) fs::remove(copies[k].file, ec);
      result.ok = true;
      return result;
    }
    if (error != EEXIST) break;
  }
  result.error = Describe("cannot move aside", path, error);
  keptAs.clear();
  return result;
}

}  // namespace engine::platform
