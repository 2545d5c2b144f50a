# Every third-party library, found once here so module CMake files only link targets.
# All of them come from Debian 12 packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)

find_package(SDL2 CONFIG REQUIRED)
# SDL2's headers alone: the program loads libSDL2 at its first SDL call, through engine_sdl
# (engine/platform/sdl/SdlLibrary.h), so a headless run never loads it.
get_target_property(SB_SDL2_INCLUDES SDL2::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
add_library(sb::sdl_headers INTERFACE IMPORTED)
target_include_directories(sb::sdl_headers SYSTEM INTERFACE ${SB_SDL2_INCLUDES})
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_package(Freetype REQUIRED)
# FreeType's headers alone: libfreetype is loaded when a font is first read
# (engine/ui/FreeTypeLibrary.h).
add_library(sb::freetype_headers INTERFACE IMPORTED)
target_include_directories(sb::freetype_headers SYSTEM INTERFACE ${FREETYPE_INCLUDE_DIRS})
find_package(OpenAL REQUIRED)
# OpenAL's headers alone: libopenal is loaded when a sound device is first opened
# (engine/audio/openal/OpenALLibrary.h).
add_library(sb::openal_headers INTERFACE IMPORTED)
target_include_directories(sb::openal_headers SYSTEM INTERFACE ${OPENAL_INCLUDE_DIR})

# Bullet: CMake's own FindBullet (the package's CONFIG file is broken on Debian 12).
find_package(Bullet REQUIRED)
add_library(sb::bullet INTERFACE IMPORTED)
target_include_directories(sb::bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(sb::bullet INTERFACE ${BULLET_LIBRARIES})

# Recast/Detour ship neither a CMake config nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourTileCache DetourCrowd)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
  add_library(sb::${lib} UNKNOWN IMPORTED)
  set_target_properties(sb::${lib} PROPERTIES IMPORTED_LOCATION ${${lib}_LIBRARY})
  target_include_directories(sb::${lib} SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
endforeach()

if(SB_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)
endif()
if(SB_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
