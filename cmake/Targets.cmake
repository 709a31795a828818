# Precompiled headers. The libraries share one, built with platform_core: the standard
# library, GLM and fmt, which every target sees through platform_core's headers anyway, so
# no target sees a library it does not depend on. platform_physics has its own, with Bullet
# (the only target that may include it); the tests share one with GoogleTest and GoogleMock.
set(TB_PCH_COMMON <algorithm> <array> <cstdint> <functional> <map> <memory> <optional>
    <string> <string_view> <utility> <vector> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
    <fmt/format.h>)
set(TB_PCH_OWNER platform_core)
set(TB_PCH_TEST_OWNER test_platform_core)

# tb_library(NAME DIR [DEPS ...]): a static library of every .cpp file in src/DIR. DIR may
# be a list ("a;b") for subsystems that call each other.
function(tb_library name dir)
    set(sources)
    foreach(folder IN LISTS dir)
        file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    if(EMSCRIPTEN)
        tb_web_sources(sources "${dir}")
    endif()
    if(NOT sources)
        # A subsystem with no sources yet still gives a library to link against.
        set(sources ${CMAKE_BINARY_DIR}/empty.cpp)
        file(TOUCH ${sources})
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
    if(TB_PCH)
        if(name STREQUAL TB_PCH_OWNER)
            target_precompile_headers(${name} PRIVATE ${TB_PCH_COMMON})
        elseif(name STREQUAL "platform_physics")
            target_precompile_headers(${name} PRIVATE ${TB_PCH_COMMON}
                <btBulletDynamicsCommon.h>)
        else()
            target_precompile_headers(${name} REUSE_FROM ${TB_PCH_OWNER})
        endif()
    endif()
endfunction()

# tb_test(NAME DIR [DEPS ...]): one test executable of every .cpp file in tests/DIR.
function(tb_test name dir)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests
        ${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PRIVATE ${ARGN} test_assets GTest::gtest_main GTest::gmock)
    # TB_TEST_ASSETS comes from TestAssets.h, part of the tests' precompiled header (or
    # forced in without one). The app tests build no code of the game (they run its binary):
    # they share no header set.
    if(TB_PCH AND NOT name STREQUAL "test_app")
        if(name STREQUAL TB_PCH_TEST_OWNER)
            target_precompile_headers(${name} PRIVATE ${TB_PCH_COMMON} <gtest/gtest.h>
                <gmock/gmock.h> <TestAssets.h>)
        else()
            target_precompile_headers(${name} REUSE_FROM ${TB_PCH_TEST_OWNER})
        endif()
    else()
        target_compile_options(${name} PRIVATE
            "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/support/TestAssets.h")
    endif()
    # Parameterised tests are named by their cases; the printed parameter values (often raw
    # bytes) stay out of the CTest names so that "ctest -R" can pick them.
    if(DEFINED TB_TEST_ENVIRONMENT)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
            PROPERTIES ENVIRONMENT "${TB_TEST_ENVIRONMENT}")
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
    endif()
endfunction()
