#include "game/foundation/PooledObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/foundation/PooledObjectListener.h"

namespace game {

void PooledObject::Use() {
  used = true;
  for (PooledObjectListener* l :
       gameObject().GetComponentsInChildren<PooledObjectListener>(false)) {
    l->OnReset();
  }
}

void PooledObject::Release() {
  used = false;
  for (PooledObjectListener* l : gameObject().GetComponentsInChildren<PooledObjectListener>(true)) {
    l->OnRelease();
  }
}

void PooledObject::OnDestroy() {
  if (poolId != -1) {
    engine::Log::Warning("Pooled object " + name() +
                         "destroyed whereas not ready. You should not destroy a pooled , but use "
                         "the PoolsManager");
  }
}

}  // namespace game
