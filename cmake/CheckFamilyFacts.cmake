# Fails when a file compares a programmer family's number outside the family rows and the
# family's own files, so that what sets a family apart stays a field of its row
# (platform/ProgrammerFamilies) and a new family gets it by its row. Run as
#   cmake -DQEL_SOURCE_DIR=<source tree> -P CheckFamilyFacts.cmake
#
# The families are those of the ControllerFamily enum in platform/ShellState.h. A comparison is
# a family's name (FAMILY_VIREO, not FAMILY_NONE) beside ==, !=, <, >, <= or >=, or as a case
# label; or a family's number (or the count of them, as a bound) compared with something whose
# name ends in "family" or "Family" (Shell().family, m_family, GetModelFamily(model)). Comments
# are not read.
#
# Free to compare: platform/, which holds the rows; a family's own files
# (controllers/<Family>*, controllers/ui/<Family>*, as "Vireo" for FAMILY_VIREO); the test
# supports and benchmarks (emulator/, tools/, tests/, bench/); and a build tree in the source
# tree. In specials/, "family" is the device's special-function family, so numbers there are
# not programmer families; names are.
#
# The places below compare on purpose, each for its reason; a new comparison, there or
# anywhere else, fails.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/SourceChecks.cmake)

# The allowed places: the file, a pattern its line matches, and why.
set(qel_allowed_files)
set(qel_allowed_patterns)
set(qel_allowed_reasons)
function(qel_allow file pattern reason)
    list(APPEND qel_allowed_files ${file})
    list(APPEND qel_allowed_patterns "${pattern}")
    list(APPEND qel_allowed_reasons "${reason}")
    set(qel_allowed_files ${qel_allowed_files} PARENT_SCOPE)
    set(qel_allowed_patterns ${qel_allowed_patterns} PARENT_SCOPE)
    set(qel_allowed_reasons ${qel_allowed_reasons} PARENT_SCOPE)
endfunction()

qel_allow(devices/DeviceChecksum.cpp "device\\.family >= 1 && device\\.family <= 50"
          "a device record's special-function family, not a programmer's")

if(NOT QEL_SOURCE_DIR)
    message(FATAL_ERROR "QEL_SOURCE_DIR is not set")
endif()
get_filename_component(QEL_SOURCE_DIR ${QEL_SOURCE_DIR} ABSOLUTE)

# The families' names and numbers, FAMILY_NONE left out.
set(qel_enum ${QEL_SOURCE_DIR}/platform/ShellState.h)
if(NOT EXISTS ${qel_enum})
    message(FATAL_ERROR "no family numbers: ${qel_enum} is missing")
endif()
file(STRINGS ${qel_enum} qel_enum_lines REGEX "^[ \t]*FAMILY_[A-Z0-9_]+[ \t]*=[ \t]*[0-9]+")
set(qel_names)
set(qel_prefixes)
set(qel_numbers)
set(qel_last 0)
foreach(line IN LISTS qel_enum_lines)
    string(REGEX REPLACE "^[ \t]*FAMILY_([A-Z0-9_]+)[ \t]*=[ \t]*([0-9]+).*$" "\\1" name
                         "${line}")
    string(REGEX REPLACE "^[ \t]*FAMILY_([A-Z0-9_]+)[ \t]*=[ \t]*([0-9]+).*$" "\\2" number
                         "${line}")
    if(name STREQUAL "NONE")
        continue()
    endif()
    list(APPEND qel_names ${name})
    list(APPEND qel_numbers ${number})
    # FAMILY_VIREO's own files start with "Vireo".
    string(SUBSTRING ${name} 0 1 first)
    string(SUBSTRING ${name} 1 -1 rest)
    string(TOLOWER ${rest} rest)
    list(APPEND qel_prefixes ${first}${rest})
    if(number GREATER qel_last)
        set(qel_last ${number})
    endif()
endforeach()
if(NOT qel_names)
    message(FATAL_ERROR "no family numbers found in ${qel_enum}")
endif()
math(EXPR qel_count "${qel_last} + 1")

list(JOIN qel_names "|" names)
list(JOIN qel_numbers "|" numbers)
list(JOIN qel_prefixes "|" prefixes)
set(bounds "${numbers}|${qel_count}")

set(before "(^|[^A-Za-z0-9_])")
set(after "([^A-Za-z0-9_]|$)")
set(number_after "([^A-Za-z0-9_.]|$)")
set(relation "(<|>|<=|>=)")
# Something named as a family: an identifier or a call whose name ends in "family".
set(family_expr "[A-Za-z0-9_]*[fF]amily(\\([^()]*\\))?")

set(by_name
    "(==|!=)[ \t]*FAMILY_(${names})${after}"
    "${before}FAMILY_(${names})[ \t]*(==|!=)"
    "[ \t]${relation}[ \t]+FAMILY_(${names})${after}"
    "${before}FAMILY_(${names})[ \t]+${relation}[ \t]"
    "${before}case[ \t]+FAMILY_(${names})${after}")
set(by_number
    "${family_expr}[ \t]*(==|!=)[ \t]*(${numbers})${number_after}"
    "(^|[^A-Za-z0-9_.])(${numbers})[ \t]*(==|!=)[ \t]*[A-Za-z0-9_.>()-]*[fF]amily${after}"
    "${family_expr}[ \t]+${relation}[ \t]+(${bounds})${number_after}"
    "(^|[^A-Za-z0-9_.])(${bounds})[ \t]+${relation}[ \t]+[A-Za-z0-9_.>()-]*[fF]amily${after}")

# Every top folder of the tree but the free ones and build trees.
set(free_folders platform emulator tools tests bench)
qel_program_sources(${QEL_SOURCE_DIR} "${free_folders}" files)

set(faults 0)
set(checked 0)
foreach(file IN LISTS files)
    file(RELATIVE_PATH name ${QEL_SOURCE_DIR} ${file})
    math(EXPR checked "${checked} + 1")
    if(name MATCHES "^controllers/(ui/)?(${prefixes})[^/]*$")
        continue()
    endif()
    set(rules ${by_name})
    if(NOT name MATCHES "^specials/")
        list(APPEND rules ${by_number})
    endif()
    file(READ ${file} content)
    if(NOT content MATCHES "[aA][mM][iI][lL][yY]")
        continue()
    endif()
    qel_text_lines("${content}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "[aA][mM][iI][lL][yY]")
            continue()
        endif()
        string(REPLACE "<open>" "[" line "${line}")
        string(REPLACE "<close>" "]" line "${line}")
        string(REGEX REPLACE "//.*$" "" code "${line}")
        set(compares OFF)
        foreach(rule IN LISTS rules)
            if(code MATCHES "${rule}")
                set(compares ON)
                break()
            endif()
        endforeach()
        if(NOT compares)
            continue()
        endif()
        set(allowed OFF)
        list(LENGTH qel_allowed_files places)
        if(places GREATER 0)
            math(EXPR last_place "${places} - 1")
            foreach(index RANGE ${last_place})
                list(GET qel_allowed_files ${index} allowed_file)
                list(GET qel_allowed_patterns ${index} allowed_pattern)
                if(name STREQUAL allowed_file AND code MATCHES "${allowed_pattern}")
                    set(allowed ON)
                endif()
            endforeach()
        endif()
        if(NOT allowed)
            string(STRIP "${code}" shown)
            string(REPLACE "<semicolon>" ";" shown "${shown}")
            string(REPLACE "<backslash>" "\\" shown "${shown}")
            message(SEND_ERROR "${name}:${number} compares a family number: ${shown}")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no source files found below ${QEL_SOURCE_DIR}")
endif()
if(faults GREATER 0)
    message(FATAL_ERROR "${faults} comparisons of a family number outside platform/ and the \
families' own files: read a field of the family's row (FamilyRow), or move the fact into the \
family's own files")
endif()
message(STATUS "${checked} files compare no family number outside the family rows")
