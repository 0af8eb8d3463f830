# The program's windows: the parts they share (ui/), every */ui/ folder with app/ and view/,
# as one Qt library. Core code never sees Qt; this library sits on top of it.
find_package(Qt6 REQUIRED COMPONENTS Widgets Svg Network PrintSupport)

file(GLOB qel_ui_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/ui/*.cpp
     ${PROJECT_SOURCE_DIR}/*/ui/*.cpp
     ${PROJECT_SOURCE_DIR}/app/*.cpp
     ${PROJECT_SOURCE_DIR}/view/*.cpp)
list(FILTER qel_ui_sources EXCLUDE REGEX "/app/(main|SanitizerDefaults)\\.cpp$")
# tests/ui/ holds the window tests, which build into test_ui and not into the program.
list(FILTER qel_ui_sources EXCLUDE REGEX "/tests/ui/[^/]*\\.cpp$")
# bench/ui/ holds the window benchmarks.
list(FILTER qel_ui_sources EXCLUDE REGEX "/bench/ui/[^/]*\\.cpp$")

add_library(qel_ui STATIC ${qel_ui_sources} ${PROJECT_SOURCE_DIR}/resources/pictures.qrc)
set_target_properties(qel_ui PROPERTIES AUTOMOC ON AUTORCC ON)
target_include_directories(qel_ui PUBLIC ${PROJECT_SOURCE_DIR})
# The manual: every file of resources/help/, compiled in under ":/help/".
file(GLOB qel_help_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/help/*)
qt_add_resources(qel_ui qel_help PREFIX "/help" BASE ${PROJECT_SOURCE_DIR}/resources/help
                 FILES ${qel_help_files})
target_link_libraries(qel_ui PUBLIC qel_script qel_controllers qel_specials qel_link qel_devices qel_buffer qel_platform Qt6::Widgets Qt6::Svg Qt6::Network Qt6::PrintSupport)

# The program.
add_executable(qel ${PROJECT_SOURCE_DIR}/app/main.cpp)
if(QEL_SANITIZE)
    # The sanitizer build carries its own sanitizer options, whoever starts it.
    target_sources(qel PRIVATE ${PROJECT_SOURCE_DIR}/app/SanitizerDefaults.cpp)
endif()
target_link_libraries(qel PRIVATE qel_ui)
# Beside lib/, where it finds libqelusb.so as an installed program does.
set_target_properties(qel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
