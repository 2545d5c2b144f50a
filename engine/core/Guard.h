#pragma once
// The callback boundary: whatever a callback throws is logged as an error with the object
// as context, and the caller goes on.

#include <exception>

namespace engine {
class Object;
namespace detail {

void LogCallbackException(const char* callbackName, const Object* context, const char* what);

template <class Fn>
void Guarded(const char* callbackName, const Object* context, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogCallbackException(callbackName, context, e.what());
  } catch (...) {
    LogCallbackException(callbackName, context, "unknown exception");
  }
}

}  // namespace detail
}  // namespace engine
