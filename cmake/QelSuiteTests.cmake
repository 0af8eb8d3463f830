# Run by ctest for each test executable (see qel_add_suite_tests in QelHelpers.cmake): lists the
# executable's test suites and adds one ctest test for each, named <executable>.<suite>, which
# runs the suite's cases in one process.
#
# In: QEL_SUITE_EXECUTABLE, QEL_SUITE_NAME (the executable's name), QEL_SUITE_ENVIRONMENT (a
# list of NAME=VALUE), QEL_SUITE_CMAKE (the cmake that runs the listing with that environment).

if(NOT EXISTS "${QEL_SUITE_EXECUTABLE}")
    # Not built: a test that fails, saying so, rather than tests that silently vanish.
    add_test("${QEL_SUITE_NAME}.NOT_BUILT" "${QEL_SUITE_EXECUTABLE}")
    return()
endif()

execute_process(
    COMMAND "${QEL_SUITE_CMAKE}" -E env ${QEL_SUITE_ENVIRONMENT} "${QEL_SUITE_EXECUTABLE}"
            --gtest_list_tests
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE status
    TIMEOUT 120)
if(NOT status EQUAL 0)
    add_test("${QEL_SUITE_NAME}.LISTING_FAILED" "${QEL_SUITE_EXECUTABLE}" --gtest_list_tests)
    return()
endif()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # A suite's line starts at the margin and ends its name with a dot; its cases are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
        set(test "${QEL_SUITE_NAME}.${suite}")
        add_test("${test}" "${QEL_SUITE_EXECUTABLE}" "--gtest_filter=${suite}.*")
        set_tests_properties("${test}" PROPERTIES ENVIRONMENT "${QEL_SUITE_ENVIRONMENT}")
    endif()
endforeach()
