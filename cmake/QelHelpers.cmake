# Helpers shared by the subsystem folders.

# qel_add_suite_tests(<target> ENVIRONMENT NAME=VALUE...)
# Each test suite of a GoogleTest executable runs as one ctest test, in a process of its own
# with a private configuration, state and temporary folder (tests/support/TestMain.cpp). A
# process per suite rather than per case: every sanitized process pays its start-up, and a
# suite's cases are meant to run one after the other anyway. The suites are listed when ctest
# starts, so a new test is run without configuring again.
function(qel_add_suite_tests target)
    cmake_parse_arguments(S "" "" "ENVIRONMENT" ${ARGN})
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    file(GENERATE OUTPUT "${script}" CONTENT "set(QEL_SUITE_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])
set(QEL_SUITE_NAME [==[${target}]==])
set(QEL_SUITE_ENVIRONMENT [==[${S_ENVIRONMENT}]==])
set(QEL_SUITE_CMAKE [==[${CMAKE_COMMAND}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/QelSuiteTests.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
    # Line tables are all a report of a failed test needs, in any tree.
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-g1>)
endfunction()

# qel_add_test(<name> SOURCES ... LIBS ...)
# One GoogleTest executable per subsystem, its suites run by ctest (qel_add_suite_tests).
function(qel_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} qel_testmain qel_testsupport GTest::gtest
                                          GTest::gmock)
    qel_add_suite_tests(${name} ENVIRONMENT "QEL_DATA_DIR=${QEL_DATA_BUILD_DIR}")
endfunction()

# qel_add_gui_test(<name> SOURCES ... LIBS ...)
# As qel_add_test, for tests of windows: each runs in an offscreen Qt application.
function(qel_add_gui_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} qel_guitestsupport GTest::gtest GTest::gmock)
    if(QEL_SANITIZE)
        # The program's own leak suppressions: on a real display (to look at the windows under
        # Xvfb) Qt loads the desktop bus library, which keeps a buffer for the process's life.
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/app/SanitizerDefaults.cpp)
    endif()
    qel_add_suite_tests(${name} ENVIRONMENT "QEL_DATA_DIR=${QEL_DATA_BUILD_DIR}"
                        "QT_QPA_PLATFORM=offscreen")
endfunction()

# qel_add_benchmark(<name> [OWN_MAIN] SOURCES ... LIBS ...)
# A Google Benchmark executable, run by make bench in folders of its own (bench/BenchMain.cpp).
# One with OWN_MAIN (one that needs a Qt application, say) enters them itself with the tests'
# EnterScratchFolder.
function(qel_add_benchmark name)
    cmake_parse_arguments(B "OWN_MAIN" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    if(B_OWN_MAIN)
        target_link_libraries(${name} PRIVATE ${B_LIBS} qel_testsupport benchmark::benchmark)
    else()
        target_link_libraries(${name} PRIVATE ${B_LIBS} qel_benchmain)
    endif()
    set_property(GLOBAL APPEND PROPERTY QEL_BENCHMARKS ${name})
endfunction()

# qel_add_bench_script(<script>): a benchmark driven by a shell script, run after the
# Google Benchmark executables; it gets the build folder as its first argument.
function(qel_add_bench_script script)
    set_property(GLOBAL APPEND PROPERTY QEL_BENCH_SCRIPTS ${script})
endfunction()

function(qel_finish_benchmarks)
    get_property(benches GLOBAL PROPERTY QEL_BENCHMARKS)
    get_property(scripts GLOBAL PROPERTY QEL_BENCH_SCRIPTS)
    set(commands)
    foreach(b IN LISTS benches)
        list(APPEND commands COMMAND $<TARGET_FILE:${b}>)
    endforeach()
    foreach(s IN LISTS scripts)
        list(APPEND commands COMMAND ${s} ${CMAKE_BINARY_DIR})
    endforeach()
    if(NOT commands)
        set(commands COMMAND ${CMAKE_COMMAND} -E echo "no benchmarks")
    endif()
    add_custom_target(run-benchmarks ${commands} USES_TERMINAL
                      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# qel_embed_text(<output.cpp> <input> <symbol>): compiles a text file into the program as
# a byte array `extern const char <symbol>[]` of `<symbol>Size` bytes.
function(qel_embed_text output input symbol)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
                -P ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
        DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
        VERBATIM)
endfunction()

# qel_add_subfolders(): adds every sub-folder of the calling folder that has a CMakeLists.txt.
function(qel_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
