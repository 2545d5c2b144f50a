#pragma once

namespace game {

// Components of pooled objects that hear about being taken back and handed out again.
class PooledObjectListener {
 public:
  virtual ~PooledObjectListener() = default;
  virtual void OnRelease() = 0;  // the object was taken back by its pool
  virtual void OnReset() = 0;    // the object was handed out again
};

}  // namespace game
