# tb_library(NAME DIR [DEPS ...]): a static library of every .cpp file in src/DIR. DIR may
# be a list ("a;b") for subsystems that call each other.
function(tb_library name dir)
    set(sources)
    foreach(folder IN LISTS dir)
        file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    if(NOT sources)
        # A subsystem with no sources yet still gives a library to link against.
        set(sources ${CMAKE_BINARY_DIR}/empty.cpp)
        file(TOUCH ${sources})
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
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
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE TB_TEST_ASSETS="${PROJECT_SOURCE_DIR}/assets")
    # Parameterised tests are named by their cases; the printed parameter values (often raw
    # bytes) stay out of the CTest names so that "ctest -R" can pick them.
    if(DEFINED TB_TEST_ENVIRONMENT)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
            PROPERTIES ENVIRONMENT "${TB_TEST_ENVIRONMENT}")
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
    endif()
endfunction()
