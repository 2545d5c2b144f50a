#include "engine/platform/BackgroundWrites.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace engine::platform {
namespace {
namespace fs = std::filesystem;

struct Job {
  fs::path path;
  std::string bytes;
  std::function<std::string()> make;  // when set, makes the bytes on the writer thread
};

class Writer {
 public:
  static Writer& Get() {
    // Never destroyed: the exit handler drains it, and a thread blocked in wait() may outlive
    // the static objects torn down after it.
    static Writer* writer = [] {
      auto* w = new Writer();
      std::atexit([] { Writer::Get().Drain(); });
      // A forked child has only the thread that forked: a writer thread running in the parent
      // would be missing there, with the queue's lock possibly held and jobs half done. So
      // every fork waits for the writes asked for, stops the thread and holds the lock until
      // both sides go on; each side starts a writer again at its next write.
      pthread_atfork([] { Writer::Get().StopForFork(); }, [] { Writer::Get().ResumeAfterFork(); },
                     [] { Writer::Get().ResumeAfterFork(); });
      return w;
    }();
    return *writer;
  }

  void StopForFork() {
    std::unique_lock lock(mutex_);
    if (thread_.joinable() && std::this_thread::get_id() != thread_.get_id()) {
      done_.wait(lock, [this] { return queue_.empty() && !busy_; });
      stop_ = true;
      lock.unlock();
      wake_.notify_one();
      thread_.join();
      lock.lock();
      stop_ = false;
    }
    lock.release();  // held across the fork, let go of in ResumeAfterFork on both sides
  }

  void ResumeAfterFork() { mutex_.unlock(); }

  bool running() {
    std::lock_guard lock(mutex_);
    return thread_.joinable();
  }

  void Add(const fs::path& path, std::string bytes, std::function<std::string()> make) {
    {
      std::lock_guard lock(mutex_);
      bool replaced = false;
      for (Job& job : queue_) {
        if (job.path == path) {
          job.bytes = std::move(bytes);
          job.make = std::move(make);
          replaced = true;
          break;
        }
      }
      if (!replaced) queue_.push_back({path, std::move(bytes), std::move(make)});
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
  }

  void Drain() {
    std::unique_lock lock(mutex_);
    if (std::this_thread::get_id() == thread_.get_id()) return;
    done_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

  std::vector<std::string> TakeFailures() {
    std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
  }

  std::size_t Pending() {
    std::lock_guard lock(mutex_);
    return queue_.size() + (busy_ ? 1 : 0);
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !queue_.empty() || stop_; });
      if (queue_.empty()) return;  // stopped
      Job job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      std::string failure;
      if (job.make) {
        try {
          job.bytes = job.make();
        } catch (const std::exception& e) {
          failure = job.path.string() + ": the data could not be written out: " + e.what();
        }
        job.make = nullptr;  // what it holds goes here, off the caller's thread
      }
      if (failure.empty()) {
        const FileResult result = WriteFileAtomically(job.path, job.bytes);
        if (!result) failure = result.error;
      }
      job = {};
      lock.lock();
      busy_ = false;
      if (!failure.empty()) failures_.push_back("Cannot save data: " + failure);
      if (queue_.empty()) done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<Job> queue_;
  bool busy_ = false;
  bool stop_ = false;
  std::vector<std::string> failures_;
  std::thread thread_;
};

}  // namespace

void BackgroundWrites::Write(const fs::path& path, std::string bytes) {
  ReportFailures();
  Writer::Get().Add(path, std::move(bytes), nullptr);
}

void BackgroundWrites::Write(const fs::path& path, std::function<std::string()> makeBytes) {
  ReportFailures();
  Writer::Get().Add(path, {}, std::move(makeBytes));
}

bool BackgroundWrites::Flush() {
  Wait();
  return ReportFailures();
}

void BackgroundWrites::Wait() { Writer::Get().Drain(); }

bool BackgroundWrites::ReportFailures() {
  const std::vector<std::string> failures = Writer::Get().TakeFailures();
  for (const std::string& failure : failures) Log::Error(failure);
  return failures.empty();
}

std::size_t BackgroundWrites::pending() { return Writer::Get().Pending(); }

bool BackgroundWrites::writerRunning() { return Writer::Get().running(); }

}  // namespace engine::platform
