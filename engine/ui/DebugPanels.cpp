/*
 * Adds and removes panels in one shared list; ids count up from 1 and are not reused after
 * removal.
 */
#include "engine/ui/DebugPanels.h"

#include <algorithm>

namespace engine {

int DebugPanels::Add(std::string name, Draw draw) {
  static int nextId = 1;
  list().push_back({nextId, std::move(name), std::move(draw)});
  return nextId++;
}

void DebugPanels::Remove(int id) {
  std::erase_if(list(), [id](const Panel& p) { return p.id == id; });
}

}  // namespace engine
