# The browser build's dependencies: the same target names as cmake/Dependencies.cmake, over
# the libraries scripts/web.sh built from Debian's sources into TB_WEB_PREFIX, emscripten's
# own OpenGL ES 3 (WebGL 2) and OpenAL, and the system's header-only libraries.
set(TB_WEB_PREFIX "" CACHE PATH "Folder of the libraries built for WebAssembly (scripts/web.sh)")
if(NOT EXISTS "${TB_WEB_PREFIX}/lib/libSDL2.a")
    message(FATAL_ERROR "TB_WEB_PREFIX must name the libraries built by scripts/web.sh")
endif()

# C++ exceptions are caught (the JSON reader and the file code rely on it).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Coroutines come from <experimental/coroutine> here (platform/core/Coroutine.h), which this
# compiler still accepts but calls deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Header-only libraries come from the system's packages; only their own folders are seen, so
# no native header can shadow emscripten's.
set(TB_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
foreach(folder glm nlohmann CLI stb)
    if(NOT EXISTS ${TB_WEB_HEADERS}/${folder})
        file(MAKE_DIRECTORY ${TB_WEB_HEADERS})
        file(CREATE_LINK /usr/include/${folder} ${TB_WEB_HEADERS}/${folder} SYMBOLIC)
    endif()
endforeach()

function(tb_web_library name)
    cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS;DEFINES;OPTIONS" ${ARGN})
    add_library(${name} INTERFACE IMPORTED)
    if(ARG_INCLUDE)
        target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDE})
    endif()
    if(ARG_LIBS)
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
    if(ARG_DEFINES)
        target_compile_definitions(${name} INTERFACE ${ARG_DEFINES})
    endif()
    if(ARG_OPTIONS)
        target_link_options(${name} INTERFACE ${ARG_OPTIONS})
    endif()
endfunction()

set(P ${TB_WEB_PREFIX})
tb_web_library(nlohmann_json::nlohmann_json INCLUDE ${TB_WEB_HEADERS})
tb_web_library(glm::glm INCLUDE ${TB_WEB_HEADERS})
tb_web_library(CLI11::CLI11 INCLUDE ${TB_WEB_HEADERS})
tb_web_library(spdlog::spdlog INCLUDE ${P}/include LIBS ${P}/lib/libspdlog.a ${P}/lib/libfmt.a
    DEFINES SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL)
tb_web_library(Threads::Threads)
tb_web_library(SDL2::SDL2 INCLUDE ${P}/include/SDL2 LIBS ${P}/lib/libSDL2.a)
# GL: emscripten's WebGL 2 as OpenGL ES 3.0; epoxy and EGL have no part here.
tb_web_library(PkgConfig::EPOXY OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
tb_web_library(PkgConfig::EGL)
tb_web_library(PkgConfig::STB INCLUDE ${TB_WEB_HEADERS}/stb LIBS ${P}/lib/libstb.a)
tb_web_library(PkgConfig::OPENAL LIBS openal)
tb_web_library(PkgConfig::FREETYPE INCLUDE ${P}/include/freetype2 LIBS ${P}/lib/libfreetype.a)
tb_web_library(PkgConfig::BULLET INCLUDE ${P}/include/bullet LIBS ${P}/lib/libbullet.a)
if(EXISTS ${P}/lib/librecastnavigation.a)
    tb_web_library(RecastNavigation INCLUDE ${P}/include/recastnavigation
        LIBS ${P}/lib/librecastnavigation.a)
else()
    # Without Recast/Detour's source the navigation library builds against Debian's headers
    # and a back end whose every build or query fails (see src/platform/navigation/web/).
    message(WARNING "Recast/Detour was not built for the web: navigation meshes are unavailable")
    tb_web_library(RecastNavigation INCLUDE /usr/include/recastnavigation
        DEFINES TB_WEB_NO_RECAST)
    set(TB_WEB_NO_RECAST ON)
endif()

# tb_web_sources(VAR DIRS): the browser's files of src/DIR/web/ join VAR, each replacing the
# file of the same name without "Web" (FooWeb.cpp stands in for Foo.cpp).
function(tb_web_sources var dirs)
    set(sources ${${var}})
    foreach(folder IN LISTS dirs)
        file(GLOB web_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/web/*.cpp)
        foreach(web IN LISTS web_sources)
            get_filename_component(stem ${web} NAME_WE)
            string(REGEX REPLACE "Web$" "" native_stem ${stem})
            list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${folder}/${native_stem}.cpp)
        endforeach()
        list(APPEND sources ${web_sources})
    endforeach()
    set(${var} ${sources} PARENT_SCOPE)
endfunction()
