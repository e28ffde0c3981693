# Removes the grass placement caches ("<world>.grs") a run left in the game folder, GAME_DIR.
file(GLOB caches "${GAME_DIR}/worlds/*.grs")
if(caches)
  file(REMOVE ${caches})
endif()
