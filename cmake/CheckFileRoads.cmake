# Fails when a program file outside platform/ opens a file by a road of its own, so that every
# user's file comes in and goes out through platform/FileUtil: a read that finds a file changed
# under it, a copy that is whole or refused, a write beside the old file that replaces it only
# once whole. Run as
#   cmake -DQEL_SOURCE_DIR=<source tree> -P CheckFileRoads.cmake
#
# The roads: fopen and freopen; the standard file streams (ifstream, ofstream, fstream); a
# QFile or QSaveFile made in the code, and QFile::copy; the system's open (::open, openat,
# creat), which the tree always calls qualified; std::filesystem::copy_file and copy. Include
# lines and comments are not read. A QFile made on a Qt resource (":/...") reads the program
# itself, not a file.
#
# Free: platform/, which is the road; tests/ and bench/, which make and read their fixtures;
# a build tree in the source tree.
#
# The places below open files on purpose, each for its reason: the file, the road, and why. Any
# other road, in those files or anywhere else, fails; so does a place listed that no longer
# opens a file so, that the list stays the truth.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/SourceChecks.cmake)

set(qel_allowed)
set(qel_allowed_reasons)
function(qel_allow file road reason)
    list(APPEND qel_allowed "${file}|${road}")
    list(APPEND qel_allowed_reasons "${reason}")
    set(qel_allowed ${qel_allowed} PARENT_SCOPE)
    set(qel_allowed_reasons ${qel_allowed_reasons} PARENT_SCOPE)
endfunction()

# System files, which no user writes.
qel_allow(app/AboutDlg.cpp stream "/etc/os-release, by which the About box names the system")
qel_allow(link/PpdevDriver.cpp stream "/proc/sys/dev/parport, the kernel's facts of a port")
qel_allow(link/ParportRegisters.cpp open "/dev/parportN, the parallel port's device node")
qel_allow(script/ProgramTree.cpp open "/proc, where the processes of a script's tree are found")
# Files the program makes and keeps for itself, in its own folders.
qel_allow(app/HelpWindow.cpp qfile "the help pages, Qt resources built into the program")
qel_allow(app/TipDlg.h stream "the tips file installed beside the program, read a line at a \
time from where the last start left off")
qel_allow(app/RprtDoc.cpp fopen "the report's temporary file in the program's private folder, \
which only the report writes; a user's file comes in and goes out through platform/")
qel_allow(app/RprtDoc.cpp open "the report's temporary file, as above")
qel_allow(app/RprtDoc.cpp stream "the report's temporary file, as above")
qel_allow(buffer/SwapFile.cpp open "the buffers' page files in the program's private folder")
qel_allow(buffer/PageAssembler.cpp open "the loader's page log in the program's private folder")
qel_allow(tools/qelconv/ConversionSignals.cpp open "the converter's private folder, opened to \
be emptied in its signal handler, where only system calls may run")
# The save's own new file: made beside its target, renamed over it only once whole.
qel_allow(buffer/ObjFileIo.cpp open "makes a save's new file beside its target (O_EXCL, no link \
followed); the target is replaced by rename only once the new file is whole")
qel_allow(buffer/FileOutBuf.cpp open "the format writers' output stream: a save hands it the new \
file made beside the target, never the user's file by name; by name it serves the writers' tests")
# The build tools, which run while Qel is built, on its sources.
qel_allow(tools/qedbuild/main.cpp stream "a build tool: reads the device list's source")
qel_allow(tools/qedbuild/DeviceSource.cpp stream "a build tool: writes the device database")
qel_allow(tools/devdatabuild/main.cpp stream "a build tool: reads the device data's source")
qel_allow(tools/devdatabuild/DeviceDataSource.cpp stream "a build tool: writes the device data")
qel_allow(tools/xformbuild/main.cpp stream "a build tool: reads the transforms' source")

if(NOT QEL_SOURCE_DIR)
    message(FATAL_ERROR "QEL_SOURCE_DIR is not set")
endif()
get_filename_component(QEL_SOURCE_DIR ${QEL_SOURCE_DIR} ABSOLUTE)

set(before "(^|[^A-Za-z0-9_])")
set(qel_roads fopen stream qfile open copy)
set(qel_road_fopen "${before}f(re)?open[ \t]*\\(")
set(qel_road_stream "${before}(std::)?(basic_)?[io]?fstream([^A-Za-z0-9_]|$)")
set(qel_road_qfile "${before}(QFile|QSaveFile)([ \t]+[A-Za-z_][A-Za-z0-9_]*)?[ \t]*[({;]"
                   "(QFile|QSaveFile)>[ \t]*\\(" "${before}QFile::copy[ \t]*\\(")
set(qel_road_open "${before}::open(at)?[ \t]*\\(" "(^|[^A-Za-z0-9_:.>])(openat|creat)[ \t]*\\(")
set(qel_road_copy "${before}copy_file[ \t]*\\(" "(filesystem|fs)::copy[ \t]*\\(")
set(qel_resource "(QFile|QSaveFile)([ \t]+[A-Za-z_][A-Za-z0-9_]*)?[ \t]*[({][ \t]*\"?:/")

# Every top folder of the tree but the free ones and build trees.
set(free_folders platform tests bench)
qel_program_sources(${QEL_SOURCE_DIR} "${free_folders}" files)

set(faults 0)
set(checked 0)
set(used)
foreach(file IN LISTS files)
    file(RELATIVE_PATH name ${QEL_SOURCE_DIR} ${file})
    math(EXPR checked "${checked} + 1")
    file(READ ${file} content)
    if(NOT content MATCHES "open|creat|fstream|QFile|QSaveFile|copy")
        continue()
    endif()
    qel_text_lines("${content}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(NOT line MATCHES "open|creat|fstream|QFile|QSaveFile|copy" OR line MATCHES "^[ \t]*#")
            continue()
        endif()
        string(REPLACE "<open>" "[" line "${line}")
        string(REPLACE "<close>" "]" line "${line}")
        string(REPLACE "<semicolon>" ";" code "${line}")
        string(REGEX REPLACE "//.*$" "" code "${code}")
        foreach(road IN LISTS qel_roads)
            set(opens OFF)
            foreach(rule IN LISTS qel_road_${road})
                if(code MATCHES "${rule}")
                    set(opens ON)
                endif()
            endforeach()
            if(NOT opens OR (road STREQUAL "qfile" AND code MATCHES "${qel_resource}"))
                continue()
            endif()
            if("${name}|${road}" IN_LIST qel_allowed)
                list(APPEND used "${name}|${road}")
                continue()
            endif()
            string(STRIP "${code}" shown)
            string(REPLACE "<backslash>" "\\" shown "${shown}")
            message(SEND_ERROR "${name}:${number} opens a file by a road of its own (${road}): \
${shown}")
            math(EXPR faults "${faults} + 1")
        endforeach()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no source files found below ${QEL_SOURCE_DIR}")
endif()
# A place listed whose file is in the tree but no longer opens a file so.
foreach(place IN LISTS qel_allowed)
    string(REPLACE "|" ";" parts "${place}")
    list(GET parts 0 file)
    list(GET parts 1 road)
    if(EXISTS ${QEL_SOURCE_DIR}/${file} AND NOT place IN_LIST used)
        message(SEND_ERROR "${file} is allowed to open files by ${road} but no longer does: \
take it off the list in CheckFileRoads.cmake")
        math(EXPR faults "${faults} + 1")
    endif()
endforeach()
if(faults GREATER 0)
    message(FATAL_ERROR "${faults} places open files outside platform/ by roads of their own: read a user's file with \
ReadRegularFile or OpenRegularFile, copy it with CopyRegularFile, write it with \
WriteFileReplacing (platform/FileUtil.h); a file that is not a user's is listed with its reason")
endif()
message(STATUS "${checked} files open no file outside platform/ but where listed")
