#pragma once
// Window: the desktop SDL2 window and its OpenGL context (3.3 core, or GLES 3.0). It owns
// both; make the render back end after the window and destroy it before.
//
//   auto window = engine::Window::Create({.title = "Stackbridge", .width = 540, .height = 960});
//   if (!window) return 1;                       // the reason is logged
//   window->AddEventHandler([](const SDL_Event& e) { /* input module */ });
//
// PollEvents handles what the window itself owns: close requests, resizes (Screen follows
// the drawable size), F11 and Alt+Enter for fullscreen, F3 for debug lines; every event then
// goes to the handlers in the order they were added.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// SDL's own types, declared so that code using the window needs no SDL header; the handlers
// that read an event's fields include <SDL.h> themselves.
union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowConfig {
  std::string title = "Stackbridge";
  int width = 540;  // portrait by default
  int height = 960;
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;  // tests and screenshots need no window on screen
  bool gles = false;    // an OpenGL ES 3.0 context instead of 3.3 core
  // Screen takes the window's size when it opens; false leaves that to ReportScreenSize(),
  // for a caller that is still building a scene on another thread (Screen is main-thread
  // state, read and written by the scene).
  bool reportSize = true;
};

class Window {
 public:
  using EventHandler = std::function<void(const SDL_Event&)>;

  // Settles what the process environment must say before a window opens; call it before
  // starting other threads (it may set environment variables). With no desktop session bus,
  // opening the video system would start one: fork the whole game to look for dbus-launch,
  // which costs start-up time and, while another thread holds a lock, can leave the forked
  // child stuck. With no bus there is nothing to talk to, so that is switched off.
  static void PrepareProcess();
  // nullptr and an error naming SDL's reason when no window or context can be made.
  static std::unique_ptr<Window> Create(const WindowConfig& config = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void PollEvents();
  void SwapBuffers();
  // Makes this window's context the current one (only needed with several windows).
  void MakeCurrent();
  // A close was asked for (window closed, SDL_QUIT) since the last ClearCloseRequest.
  bool closeRequested() const { return closeRequested_; }
  void ClearCloseRequest() { closeRequested_ = false; }

  bool fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }

  // Size in screen coordinates, and of the drawable in pixels (differs on high-DPI screens).
  int width() const;
  int height() const;
  int drawableWidth() const;
  int drawableHeight() const;
  bool isGles() const { return gles_; }
  // Whether the context honours the swap interval (vsync).
  bool vsync() const { return vsync_; }

  uint64_t AddEventHandler(EventHandler handler);
  void RemoveEventHandler(uint64_t id);

  SDL_Window* sdlWindow() const { return window_; }

  // Tells Screen the drawable size (the window does it itself on opening, unless told not
  // to, and on every resize).
  void ReportScreenSize() { UpdateScreenSize(); }

 private:
  Window() = default;
  void UpdateScreenSize();
  void Dispatch(const SDL_Event& event);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // the SDL_GLContext
  bool closeRequested_ = false;
  bool fullscreen_ = false;
  bool gles_ = false;
  bool vsync_ = false;
  struct Handler {
    uint64_t id;
    EventHandler fn;
  };
  std::vector<Handler> handlers_;
  uint64_t nextHandler_ = 1;
};

}  // namespace engine
