# Project-wide helpers: warnings as errors for our own targets, tests beside the code.
include(GoogleTest)

# ORVO_WERROR: warnings are errors (the test command and CI); a user's build only warns.
option(ORVO_WERROR "Treat warnings in the project's code as errors" OFF)

function(orvo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
    # GCC 12 reports a false -Wrestrict inside libstdc++ for "literal" + std::string at -O3
    # (GCC bug 105329, mended in GCC 13).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(ORVO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# orvo_library(name SOURCES ... [LIBS ...] [PUBLIC_LIBS ...])
function(orvo_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PUBLIC_LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
    orvo_warnings(${name})
endfunction()

# orvo_test(name SOURCES ... [LIBS ...] [LABELS ...])
# Label "machine" marks the tests that CI also runs under the sanitizers.
function(orvo_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    orvo_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# ORVO_FUZZ: the readers' libFuzzer targets (clang only; scripts/fuzz builds and runs them).
option(ORVO_FUZZ "Build the readers' fuzz targets (needs clang)" OFF)

# orvo_fuzzer(name SOURCES ... [LIBS ...] [INSTRUMENT ...]): a libFuzzer target when ORVO_FUZZ
# is on; the INSTRUMENT libraries are built with the fuzzer's coverage.
function(orvo_fuzzer name)
    if(NOT ORVO_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;INSTRUMENT" ${ARGN})
    foreach(library IN LISTS ARG_INSTRUMENT)
        target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    orvo_warnings(${name})
endfunction()
