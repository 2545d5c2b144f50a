/*
 * Reads a whole file into a string, refusing anything but a regular file within a size limit. The
 * path is opened once and the checks are made on the descriptor, so what was checked is also what
 * is read. Failures after the open go through one lambda that closes the descriptor and empties
 * the output.
 */
#include "engine/core/FileRead.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// Rounds down to whole units of 1 << 20 bytes: 8 << 20 gives "8 MB", while 1000 gives "1000
// bytes".
std::string Megabytes(std::size_t bytes) {
  const std::size_t mib = bytes >> 20;
  return mib > 0 ? std::to_string(mib) + " MB" : std::to_string(bytes) + " bytes";
}

}  // namespace

FileResult ReadRegularFile(const fs::path& path, std::string& out, std::size_t maxBytes) {
  FileResult result;
  out.clear();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer before the
  // check below could refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // Copied at once, since building the message below may change errno.
    const int error = errno;
    result.notFound = error == ENOENT;
    result.error = "cannot open " + path.string() + ": " + std::strerror(error);
    return result;
  }
  auto fail = [&](const std::string& why) {
    ::close(fd);
    out.clear();
    result.error = "cannot read " + path.string() + ": " + why;
    return result;
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) {
    return fail(std::string("it is ") + KindOf(info.st_mode) + ", not a regular file");
  }
  const auto tooLarge = [&] {
    return fail("larger than " + Megabytes(maxBytes) + ", the most a file of this kind may be");
  };
  // Refuses an oversized file before reading any of it; the loop checks again against the bytes
  // really read.
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) return tooLarge();
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  out.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the read before any data came, so it is tried again.
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  result.ok = true;
  return result;
}

}  // namespace engine
