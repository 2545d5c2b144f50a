/*
 * Makes NavMeshSurface known to reflection under the name given here.
 */
#include "engine/nav/NavTypes.h"

#include "engine/core/Reflection.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

void RegisterNavTypes() { RegisterType<NavMeshSurface>("NavMeshSurface"); }

}  // namespace engine
