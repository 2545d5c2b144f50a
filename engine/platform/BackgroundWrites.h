#pragma once
// Whole-file writes done on one worker thread, so that saving never holds up a frame: the
// caller hands over the bytes and goes on; the worker writes them with WriteFileAtomically
// (a temporary file, flushed, renamed over the target), so a kill at any moment leaves the old
// file or the new one. Files are written in the order they were asked for; when a file is
// asked for again before its previous bytes were started on, only the newest bytes are
// written (they hold the whole file).
//
//   engine::platform::BackgroundWrites::Write(dir / "save.json", std::move(text));
//   ...
//   engine::platform::BackgroundWrites::Flush();  // every write asked for is on the disk
//
// Reads through ReadFileToString wait for the writes still pending, so the process always
// reads back what it asked to write. The program waits for the last write when it exits
// (an exit handler; Engine::Quit and the application's quit flush too). A write that fails is
// logged as "Cannot save data: <reason, naming the file>" on the thread that next calls Write,
// Flush or ReportFailures (the log belongs to the main thread); the previous file stays as it was.
//
// A fork waits for the writes asked for and stops the writer thread first: the child starts
// with every file on the disk and no writes of the parent's to finish, and each process starts
// its own writer at its next write.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace engine::platform {

class BackgroundWrites {
 public:
  // Queues `bytes` to replace the file at `path` (its folder must exist when it is written).
  static void Write(const std::filesystem::path& path, std::string bytes);
  // The same with the bytes made on the worker by `makeBytes` (turning a record into text
  // there instead of on the frame). It runs on the writer thread, so it must own what it
  // reads; an exception from it is a failed write.
  static void Write(const std::filesystem::path& path, std::function<std::string()> makeBytes);
  // Waits until every write asked for so far is done, then logs the failures. Returns false
  // when one of them failed since the last report.
  static bool Flush();
  // Waits like Flush but leaves the failures for the next report (any thread may call it).
  static void Wait();
  // Logs the failures of writes done since the last report, without waiting. False when there
  // was one.
  static bool ReportFailures();
  // Writes queued or in progress now.
  static std::size_t pending();
  // Whether the writer thread exists now (it is started by the first write after a fork).
  static bool writerRunning();
};

}  // namespace engine::platform
