/*
 * Plays a batch of rounds in forked worker processes and hands the results on in index order.
 * PlayRoundsInWorkers forks the workers, which draw round indices from one counter in shared
 * memory and write each result as a record to a pipe of their own. The parent polls the pipes,
 * reassembles records from the bytes that arrive, and parks rounds that come early until their
 * turn. It must close its copy of a pipe's write end before the next fork, because end of file on
 * a pipe is how it learns that a worker has finished. Every worker that was started is waited for
 * before the function returns.
 */
#include "app/RoundWorkers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace stackbridge {
namespace {

// One record on a worker's pipe: the round's index, its status and its text.
enum class Status : int32_t { Unfinished = 0, Ended = 1, Failed = 2 };
// Sent as raw bytes; both ends are forks of one process, so layout and byte order agree. The
// length counts the text that follows the header.
struct RecordHeader {
  int32_t index;
  Status status;
  uint32_t length;
};

// A pipe may take only part of the data, so the loop goes on from where the last write stopped. A
// size of 0 succeeds without writing, which lets a round have empty text.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool SendRecord(int fd, int32_t index, Status status, const std::string& text) {
  const RecordHeader header{index, status, static_cast<uint32_t>(text.size())};
  return WriteAll(fd, &header, sizeof header) && WriteAll(fd, text.data(), text.size());
}

[[noreturn]] void RunWorker(std::atomic<int32_t>& next, int32_t rounds, int fd,
                            const std::function<std::variant<PlayedRound, RoundFailure>(int32_t)>& play) {
  for (;;) {
    // Relaxed order is enough: fetch_add alone gives each index to a single worker, and no other
    // data is passed through the counter.
    const int32_t index = next.fetch_add(1, std::memory_order_relaxed);
    if (index >= rounds) break;
    const std::variant<PlayedRound, RoundFailure> result = play(index);
    if (const auto* failure = std::get_if<RoundFailure>(&result)) {
      // The exit code travels as decimal text in the record, and the parent reads it back with
      // atoi.
      SendRecord(fd, index, Status::Failed, std::to_string(failure->code));
      std::_Exit(failure->code);
    }
    const auto& round = std::get<PlayedRound>(result);
    if (!SendRecord(fd, index, round.ended ? Status::Ended : Status::Unfinished, round.text))
      std::_Exit(1);
  }
  ::close(fd);
  // The parent's buffers, static objects and exit handlers are the parent's business.
  std::_Exit(0);
}

struct Worker {
  pid_t pid = -1;
  // -1 once the pipe is closed, which leaves the worker out of the next poll; pid stays valid for
  // waitpid.
  int fd = -1;
  std::string buffer;
};

std::string DescribeEnd(pid_t pid, int status) {
  if (WIFSIGNALED(status))
    return "worker process " + std::to_string(pid) + " was ended by signal " +
           std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  return "worker process " + std::to_string(pid) + " exited with code " +
         std::to_string(WEXITSTATUS(status));
}

}  // namespace

int32_t AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask counts only the cores this process may use; the count of online cores is the
  // fallback when the mask can't be read.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int32_t>(online) : 1;
}

int PlayRoundsInWorkers(const RoundWorkersOptions& options,
                        const std::function<std::variant<PlayedRound, RoundFailure>(int32_t)>& play,
                        const std::function<void(int32_t, const PlayedRound&)>& deliver,
                        const std::function<void(int32_t)>& progress, std::string& error) {
  const int32_t rounds = std::max<int32_t>(0, options.rounds);
  // With 3 rounds and 8 jobs asked for, 3 workers start; 0 or negative jobs become 1.
  const int32_t jobs = std::clamp<int32_t>(options.jobs, 1, std::max<int32_t>(1, rounds));
  if (rounds == 0) return 0;

  // The next round to start, shared by every worker.
  void* shared = ::mmap(nullptr, sizeof(std::atomic<int32_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    error = std::string("cannot share memory with the workers: ") + std::strerror(errno);
    return 2;
  }
  // A lock inside the atomic might live in memory private to each process, so only a lock-free one
  // works across fork.
  static_assert(std::atomic<int32_t>::is_always_lock_free);
  auto* next = new (shared) std::atomic<int32_t>(0);

  // Nothing buffered may be written twice by the children.
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<Worker> workers;
  for (int32_t w = 0; w < jobs; ++w) {
    int fds[2];
    if (::pipe(fds) != 0) {
      error = std::string("cannot open a pipe to a worker: ") + std::strerror(errno);
      break;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      // The fork also copied the read ends of earlier workers' pipes. Kept open here, they would
      // hide from those workers that the parent has stopped reading.
      for (const Worker& other : workers) ::close(other.fd);
      RunWorker(*next, rounds, fds[1], play);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      error = std::string("cannot start a worker process: ") + std::strerror(errno);
      break;
    }
    workers.push_back({pid, fds[0], {}});
  }
  if (workers.empty()) {
    ::munmap(shared, sizeof(std::atomic<int32_t>));
    return 2;
  }
  error.clear();  // fewer workers than asked for still play every round

  std::map<int32_t, PlayedRound> waiting;  // played, not yet handed on
  int32_t nextToDeliver = 0, received = 0;
  bool failed = false;
  int failureCode = 1;
  std::vector<pollfd> polls;
  char chunk[1 << 16];
  for (;;) {
    polls.clear();
    for (const Worker& w : workers)
      if (w.fd >= 0) polls.push_back({w.fd, POLLIN, 0});
    if (polls.empty()) break;
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      error = std::string("cannot wait for the workers: ") + std::strerror(errno);
      for (const Worker& w : workers) ::kill(w.pid, SIGTERM);
      break;
    }
    for (const pollfd& p : polls) {
      if (p.revents == 0) continue;
      Worker& w = *std::find_if(workers.begin(), workers.end(),
                                [&](const Worker& x) { return x.fd == p.fd; });
      const ssize_t n = ::read(w.fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(w.fd);
        w.fd = -1;
        continue;
      }
      w.buffer.append(chunk, static_cast<std::size_t>(n));
      // One read may bring several records or a piece of one. A record with 100 bytes of text
      // takes 112 with its header; if 80 have arrived, they stay in the buffer until a later read
      // completes it.
      while (w.buffer.size() >= sizeof(RecordHeader)) {
        RecordHeader header;
        std::memcpy(&header, w.buffer.data(), sizeof header);
        if (w.buffer.size() < sizeof header + header.length) break;
        if (header.status == Status::Failed) {
          failed = true;
          failureCode = std::atoi(w.buffer.substr(sizeof header, header.length).c_str());
        } else if (header.index >= 0 && header.index < rounds) {
          waiting[header.index] = {w.buffer.substr(sizeof header, header.length),
                                   header.status == Status::Ended};
          // Counts rounds as they arrive, so progress can run ahead of deliver.
          progress(++received);
        }
        w.buffer.erase(0, sizeof header + header.length);
      }
    }
    // If rounds 2 and 1 arrive before 0, both wait; when 0 comes, all three are delivered in turn.
    // After a failure nothing more is delivered.
    for (auto it = waiting.find(nextToDeliver); !failed && it != waiting.end();
         it = waiting.find(nextToDeliver)) {
      deliver(nextToDeliver, it->second);
      waiting.erase(it);
      ++nextToDeliver;
    }
    if (failed) break;
  }
  if (failed) {
    for (const Worker& w : workers) ::kill(w.pid, SIGTERM);
  }
  for (Worker& w : workers) {
    if (w.fd >= 0) ::close(w.fd);
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Only the first bad end is kept. After a reported failure the others were ended by SIGTERM
    // above, so how they ended says nothing new.
    if (!clean && !failed && error.empty()) error = DescribeEnd(w.pid, status);
  }
  ::munmap(shared, sizeof(std::atomic<int32_t>));
  if (failed) return failureCode != 0 ? failureCode : 1;
  // A round lost with its worker leaves a gap that delivery can't pass, even if later rounds
  // arrived. The message counts from 1.
  if (nextToDeliver < rounds) {
    if (error.empty()) error = "the workers ended before every round was played";
    error += " (round " + std::to_string(nextToDeliver + 1) + " of " + std::to_string(rounds) +
             " was not played)";
    return 1;
  }
  return 0;
}

}  // namespace stackbridge
