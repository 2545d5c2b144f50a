#include "engine/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/DebugDraw.h"

// The sanitizer build checks for leaks at exit.
#if defined(__SANITIZE_ADDRESS__)
#define SB_LEAK_CHECK_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SB_LEAK_CHECK_AT_EXIT 1
#endif
#endif

namespace engine {

namespace {

// With the leak check at exit only: the GL driver module (Mesa's *_dri.so) is unloaded when
// the video system closes, before that check runs, so the memory it still owned would be
// reported as lost from frames of a module that is gone, which no suppression can name. Kept
// loaded to the end, its memory stays reachable from its globals and anything it really loses
// is reported under its own name (scripts/lsan.supp). Other builds leave the driver alone.
void KeepGlDriverLoadedForTheLeakCheck() {
#ifdef SB_LEAK_CHECK_AT_EXIT
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr) {
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
#endif
}

}  // namespace

void Window::PrepareProcess() {
  // Only when no session bus is named: a desktop's own bus is used as it is.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("Window: SDL can't start its video system: ") + SDL_GetError() +
               " (no display? run under xvfb-run, or set SDL_VIDEODRIVER=offscreen)");
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  w->gles_ = config.gles;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      config.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, config.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own target
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ =
      SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(1, config.width), std::max(1, config.height), flags);
  if (w->window_ == nullptr) {
    Log::Error(std::string("Window: can't open a window: ") + SDL_GetError());
    return nullptr;  // the destructor gives the video system back
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (w->context_ == nullptr) {
    Log::Error(std::string("Window: can't make an OpenGL ") +
               (config.gles ? "ES 3.0" : "3.3 core") + " context: " + SDL_GetError());
    return nullptr;
  }
  KeepGlDriverLoadedForTheLeakCheck();
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!config.vsync) SDL_GL_SetSwapInterval(0);
  w->fullscreen_ = config.fullscreen;
  if (config.reportSize) w->UpdateScreenSize();
  return w;
}

Window::~Window() {
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}
int Window::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}
int Window::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}
int Window::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

void Window::UpdateScreenSize() { Screen::SetSize(drawableWidth(), drawableHeight()); }

void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Window: can't switch fullscreen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
  UpdateScreenSize();
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

uint64_t Window::AddEventHandler(EventHandler handler) {
  const uint64_t id = nextHandler_++;
  handlers_.push_back({id, std::move(handler)});
  return id;
}

void Window::RemoveEventHandler(uint64_t id) {
  std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void Window::Dispatch(const SDL_Event& event) {
  // A copy: a handler may add or remove handlers.
  const std::vector<Handler> handlers = handlers_;
  for (const Handler& h : handlers) {
    try {
      h.fn(event);
    } catch (const std::exception& e) {
      Log::Error(std::string("Window: an event handler failed: ") + e.what());
    }
  }
}

void Window::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT: closeRequested_ = true; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED) {
          UpdateScreenSize();
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat == 0) {
          const SDL_Keycode key = e.key.keysym.sym;
          const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
          if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
            ToggleFullscreen();
          } else if (key == SDLK_F3) {
            DebugDraw::Toggle();
          }
        }
        break;
      default: break;
    }
    Dispatch(e);
  }
}

}  // namespace engine
