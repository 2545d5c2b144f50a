#pragma once
// SharedLibrary: a system library opened at its first use instead of at the program's start,
// so a run that never calls into it never maps it (nor what it pulls in). Its symbols stay
// local to it: later libraries never bind to them. Opening is tried once, from any thread;
// the library then stays open until the program ends.
//
//   SharedLibrary& Sdl() {
//     static SharedLibrary library("libSDL2-2.0.so.0", "SDL2", "libsdl2-2.0-0");
//     return library;
//   }
//   auto* init = reinterpret_cast<decltype(&SDL_Init)>(Sdl().Symbol("SDL_Init"));

#include <atomic>
#include <mutex>
#include <string>

namespace engine {

class SharedLibrary {
 public:
  // `file` as the dynamic loader looks it up; `what` and `package` name it in the error.
  SharedLibrary(const char* file, const char* what, const char* package);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Opens it if that was not tried yet; false when it can't be (see Error).
  bool Open();
  // True once it is open, without trying to open it.
  bool IsOpen() const { return open_.load(std::memory_order_acquire); }
  // A symbol of the library (opening it first), or nullptr.
  void* Symbol(const char* name);
  // Why it could not be opened, e.g. "SDL2 could not be loaded (...); install libsdl2-2.0-0".
  const std::string& Error();

 private:
  const char* file_;
  const char* what_;
  const char* package_;
  std::once_flag tried_;
  void* handle_ = nullptr;
  std::string error_;
  std::atomic<bool> open_{false};
};

// What a forwarding function returns when the library or the symbol is missing.
template <class T>
T Nothing() {
  return T{};
}

}  // namespace engine
