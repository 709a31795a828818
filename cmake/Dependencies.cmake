# Every dependency comes from the system's packages; nothing is downloaded.
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)

if(TB_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(TB_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()

# Rendering: SDL2 windows, GL through libepoxy, EGL offscreen contexts, stb PNG writing.
find_package(SDL2 CONFIG REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Audio: OpenAL Soft (device, loopback rendering).
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
# UI text: FreeType glyph rendering.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
# Physics: Bullet (float build; its CMake config is broken on Debian, so pkg-config).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# Path finding: Recast/Detour (Debian ships no CMake config and no pkg-config file).
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)
add_library(RecastNavigation INTERFACE IMPORTED)
target_include_directories(RecastNavigation SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(RecastNavigation INTERFACE ${RECAST_LIBRARY} ${DETOUR_CROWD_LIBRARY}
    ${DETOUR_LIBRARY})
