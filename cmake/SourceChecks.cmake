# What a check that reads the sources' text needs (CheckFamilyFacts.cmake): the program's source
# files, and a file's text as lines. CheckFileRoads.cmake reads the build's objects instead.

# The .h and .cpp files below root in every top folder but the free ones (a list), the hidden
# ones and build trees (a folder with a CMakeCache.txt in it or one below).
function(qel_program_sources root free_folders out)
    file(GLOB tops LIST_DIRECTORIES true ${root}/*)
    set(files)
    foreach(top IN LISTS tops)
        get_filename_component(folder ${top} NAME)
        if(NOT IS_DIRECTORY ${top} OR folder IN_LIST free_folders OR folder MATCHES "^\\.")
            continue()
        endif()
        file(GLOB caches ${top}/CMakeCache.txt ${top}/*/CMakeCache.txt)
        if(caches)
            continue()
        endif()
        file(GLOB_RECURSE found ${top}/*.h ${top}/*.cpp)
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# A text as a list, one item a line: the characters a list would read as its own stand in as
# <backslash>, <open>, <close> and <semicolon>.
function(qel_text_lines text out)
    string(REPLACE "\\" "<backslash>" text "${text}")
    string(REPLACE "[" "<open>" text "${text}")
    string(REPLACE "]" "<close>" text "${text}")
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()
