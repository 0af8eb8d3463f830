# Fails when a program file outside platform/ opens a file by a road of its own, so that every
# user's file comes in and goes out through platform/FileUtil: a read that finds a file changed
# under it, a copy that is whole or refused, a write beside the old file that replaces it only
# once whole. Run after the build, on its objects, as
#   cmake -DQEL_SOURCE_DIR=<source tree> -DQEL_BUILD_DIR=<debug build tree>
#         [-DQEL_EXTRA_ALLOWED=<file of qel_allow calls>] -P CheckFileRoads.cmake
#
# What is compiled is read, not how it is spelled: an alias, a macro, a line split in two or a
# header of any name call the same function. Each object's calls of a function that opens a file
# (the roads below, by their demangled names) are found by its relocations (nm, objdump), and
# each call is placed by the line table (addr2line) in its source file, line and function; a
# lambda's call belongs to the function that holds it. So the objects need line information:
# the Debug build has it; a tree without it fails, as does one without objects, rather than
# pass on nothing seen.
#
# The objects read are the build's but the test targets' (below tests/ in the build tree).
#
# Free: a call written in platform/, which is the road; in tests/ and bench/, which make and
# read their fixtures; and code outside the source tree (generated sources in the build tree).
# A call the compiler made inside a system or Qt header (a std::filesystem::copy, a stream made
# on a path) is made for the function that called into the header, and is judged there. An
# inline function of a header is judged by the header, wherever it is compiled.
#
# The places below open files on purpose, each for its reason: the source file, the function,
# the road, and why. Any other road, in those functions, those files or anywhere else, fails; so
# does a place listed whose file is in the tree but no longer opens a file so, that the list
# stays the truth.

cmake_minimum_required(VERSION 3.25)

# The roads: a short name, shown in a refusal, and a pattern that the whole demangled name of a
# function opening a file by it matches.
set(qel_roads)
function(qel_road name pattern)
    list(APPEND qel_roads ${name})
    set(qel_roads ${qel_roads} PARENT_SCOPE)
    set(qel_road_${name} "${pattern}" PARENT_SCOPE)
endfunction()

qel_road(open "(open|open64|openat|openat64|__open_2|__open64_2|__openat_2|__openat64_2)")
qel_road(creat "creat(64)?")
qel_road(fopen "f(re)?open(64)?")
qel_road(popen "popen")
qel_road(mkstemp "mk(o)?stemps?(64)?")
qel_road(tmpfile "tmpfile(64)?")
# A stream made on a name, or opened on one later; made empty or moved, it opens nothing.
qel_road(stream "std::basic_(i|o)?fstream<.*>::(basic_(i|o)?fstream|open)\\((char const\\*|\
wchar_t const\\*|std::(__cxx11::)?basic_string<|std::filesystem::(__cxx11::)?path const).*")
qel_road(filebuf "std::basic_filebuf<.*>::open\\(.*")
qel_road(copy "std::(experimental::)?filesystem::([a-z0-9_]+::)*copy(_file)?\\(.*")
qel_road(qfile "QFile::(QFile\\(QString const&|setFileName\\(|copy\\().*")
qel_road(qsavefile "QSaveFile::(QSaveFile\\(QString const&|setFileName\\().*")
qel_road(qtemporaryfile "QTemporaryFile::(QTemporaryFile|createNativeFile)\\(.*")
qel_road(qsettings "QSettings::QSettings\\(QString const&, QSettings::Format.*")
qel_road(qprocess "QProcess::setStandard(Input|Output|Error)File\\(.*")
qel_road(qpdfwriter "QPdfWriter::QPdfWriter\\(QString const&.*")
qel_road(qprinter "QPrinter::setOutputFileName\\(.*")
# Words one of the roads' names holds, to pass over the rest of an object's names quickly.
set(qel_road_words "(open|creat|mk[a-z]*temp|tmpfile|fstream|filebuf|copy|QFile|QSaveFile|\
QTemporaryFile|QSettings|setStandard|QPdfWriter|setOutputFileName)")

# The allowed places: the source file, the function (its qualified name without parameters),
# the road, and why.
set(qel_allowed)
set(qel_allowed_reasons)
function(qel_allow file function road reason)
    list(APPEND qel_allowed "${file}|${function}|${road}")
    list(APPEND qel_allowed_reasons "${reason}")
    set(qel_allowed ${qel_allowed} PARENT_SCOPE)
    set(qel_allowed_reasons ${qel_allowed_reasons} PARENT_SCOPE)
endfunction()

# System files, which no user writes.
qel_allow(app/AboutDlg.cpp CAboutDlg::ReadPlatform stream
          "/etc/os-release, by which the About box names the system")
qel_allow(link/PpdevDriver.cpp ReadBaseAddress stream
          "/proc/sys/dev/parport, the kernel's facts of a port")
qel_allow(link/ParportRegisters.cpp CPpdevRegisters::Claim open
          "/dev/parportN, the parallel port's device node")
qel_allow(script/ProgramTree.cpp CloseRange open
          "/proc, where the processes of a script's tree are found")
qel_allow(script/ProgramTree.cpp ReadProcess open "/proc, as above")
qel_allow(script/ProgramTree.cpp FindMembers open "/proc, as above")
# Files the program makes and keeps for itself, in its own folders.
qel_allow(app/HelpWindow.cpp ReadPage qfile "the help pages, Qt resources built into the program")
qel_allow(app/HelpTopics.cpp HelpTopics qfile
          "the help pages' contexts, a Qt resource built into the program")
qel_allow(app/TipDlg.cpp CTipDlg::CTipDlg stream "the tips file installed beside the program, \
read a line at a time from where the last start left off")
set(qel_report "the report's temporary file in the program's private folder, which only the \
report writes; a user's file comes in and goes out through platform/")
qel_allow(app/RprtDoc.cpp CRprtDoc::CreateTempFile fopen "${qel_report}")
qel_allow(app/RprtDoc.cpp CRprtDoc::OpenForAppend fopen "${qel_report}")
qel_allow(app/RprtDoc.cpp CRprtDoc::BuildIndex fopen "${qel_report}")
qel_allow(app/RprtDoc.cpp CRprtDoc::OnOpenDocument open "${qel_report}")
qel_allow(app/RprtDoc.cpp CRprtDoc::GetLines stream "${qel_report}")
qel_allow(buffer/SwapFile.cpp CSwapFile::Write open
          "the buffers' page files in the program's private folder")
qel_allow(buffer/SwapFile.cpp CSwapFile::Read open "the buffers' page files, as above")
qel_allow(buffer/PageAssembler.cpp CPageAssembler::FlushStaging open
          "the loader's page log in the program's private folder")
qel_allow(tools/qelconv/ConversionSignals.cpp RemoveFolder open "the converter's private \
folder, opened to be emptied in its signal handler, where only system calls may run")
# The save's own new file: made beside its target, renamed over it only once whole.
qel_allow(buffer/ObjFileIo.cpp MakeTemporaryLike open "makes a save's new file beside its \
target (O_EXCL, no link followed); the target is replaced by rename only once the new file is \
whole")
qel_allow(buffer/FileOutBuf.cpp CFileOutBuf::Open open "the format writers' output stream by \
name: a save never reaches it so, it hands the writer the new file made beside the target as a \
descriptor; only the format writers' tests open their output by name")
qel_allow(ui/FilePrinting.cpp FilePrinter qprinter "a print to a file goes into the new file \
platform/ made beside the target (MakeReplacementFile), which replaces the target by rename \
only once the PDF is whole")
# The build tools, which run while Qel is built, on its sources.
qel_allow(tools/qedbuild/main.cpp main stream "a build tool: reads the device list's source")
qel_allow(tools/qedbuild/DeviceSource.cpp CDeviceSource::WriteDatabase stream
          "a build tool: writes the device database")
qel_allow(tools/devdatabuild/main.cpp main stream "a build tool: reads the device data's source")
qel_allow(tools/devdatabuild/DeviceDataSource.cpp CDeviceDataSource::WriteFiles stream
          "a build tool: writes the device data")
qel_allow(tools/xformbuild/main.cpp main stream "a build tool: reads the transforms' source")

# More places for a tree of its own (the check's own test).
if(QEL_EXTRA_ALLOWED)
    include(${QEL_EXTRA_ALLOWED})
endif()

foreach(tree QEL_SOURCE_DIR QEL_BUILD_DIR)
    if(NOT ${tree})
        message(FATAL_ERROR "${tree} is not set")
    endif()
    get_filename_component(${tree} ${${tree}} ABSOLUTE)
endforeach()
foreach(tool nm objdump addr2line readelf grep)
    find_program(qel_${tool} ${tool})
    if(NOT qel_${tool})
        message(FATAL_ERROR "${tool} is not installed (binutils, grep)")
    endif()
endforeach()

# The program's objects: the test targets' below tests/ hold the tests' code and the program's
# sources again, and would take four times as long to read.
file(GLOB_RECURSE objects ${QEL_BUILD_DIR}/*.o)
list(FILTER objects EXCLUDE REGEX "^${QEL_BUILD_DIR}/tests/")
list(LENGTH objects object_count)
if(object_count EQUAL 0)
    message(FATAL_ERROR "no objects below ${QEL_BUILD_DIR}: the check reads the build, run it \
after the build")
endif()

# Runs a tool, its output read through grep -E pattern; a grep that finds nothing is no fault.
function(qel_tool_lines out pattern)
    execute_process(COMMAND ${ARGN} COMMAND ${qel_grep} -E "${pattern}"
                    OUTPUT_VARIABLE text ERROR_VARIABLE error RESULTS_VARIABLE results)
    list(GET results 0 tool)
    list(GET results 1 filter)
    if(NOT tool EQUAL 0 OR filter GREATER 1)
        list(GET ARGN 0 name)
        message(FATAL_ERROR "${name} failed: ${error}")
    endif()
    string(STRIP "${text}" text)
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "\n" ";" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The road a demangled name opens a file by, or nothing.
function(qel_road_of symbol out)
    set(found)
    foreach(road IN LISTS qel_roads)
        if(symbol MATCHES "^(${qel_road_${road}})$")
            set(found ${road})
            break()
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# A name as a pattern of grep -E that matches it alone.
function(qel_literal text out)
    foreach(special "\\" "." "*" "+" "?" "^" "$" "(" ")" "[" "]" "{" "}" "|")
        string(REPLACE "${special}" "\\${special}" text "${text}")
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The function a place is listed by: its qualified name without parameters, template tags or
# anonymous namespaces; a lambda's is the function that holds it.
function(qel_place_name function out)
    string(REPLACE "(anonymous namespace)::" "" name "${function}")
    string(FIND "${name}" "::{lambda(" lambda)
    if(lambda GREATER -1)
        string(SUBSTRING "${name}" 0 ${lambda} name)
    endif()
    string(REPLACE "operator()" "operator<call>" name "${name}")
    string(FIND "${name}" "(" parameters)
    if(parameters GREATER -1)
        string(SUBSTRING "${name}" 0 ${parameters} name)
    endif()
    string(REPLACE "operator<call>" "operator()" name "${name}")
    string(REGEX REPLACE "\\[abi:[A-Za-z0-9_]+\\]" "" name "${name}")
    set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The object's first two source files of its line table, as paths: DWARF 5 numbers the files
# from 0, the object's own source, and addr2line names file 1 by file 0. In a batch of sources
# file 1 is another file, often one of the batch's sources, where the call really is.
function(qel_first_files object out)
    execute_process(COMMAND ${qel_readelf} --debug-dump=line ${object}
                    COMMAND ${qel_grep} -m 1 -B 1000000 "Line Number Statements:"
                    OUTPUT_VARIABLE header)
    string(REPLACE ";" "<semicolon>" header "${header}")
    string(REPLACE "\n" ";" header "${header}")
    set(in_files OFF)
    set(files)
    foreach(line IN LISTS header)
        if(line MATCHES "The File Name Table")
            set(in_files ON)
        elseif(NOT in_files AND line MATCHES "^  ([0-9]+)\t(\\(.*\\): )?(.*)$")
            set(folder_${CMAKE_MATCH_1} "${CMAKE_MATCH_3}")
        elseif(in_files AND line MATCHES "^  ([0-9]+)\t([0-9]+)\t(\\(.*\\): )?(.*)$")
            set(name "${CMAKE_MATCH_4}")
            if(NOT IS_ABSOLUTE "${name}")
                set(name "${folder_${CMAKE_MATCH_2}}/${name}")
            endif()
            list(APPEND files "${name}")
            list(LENGTH files count)
            if(count EQUAL 2)
                break()
            endif()
        endif()
    endforeach()
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

# The objects that call a road at all, and the names they call it by. Each object's names of
# roads are kept by its number and the name's hash: road_<object>_<hash> is the road.
qel_tool_lines(undefined ": +U .*${qel_road_words}" ${qel_nm} -u -C -A ${objects})
set(round_objects)
set(names)
foreach(line IN LISTS undefined)
    if(NOT line MATCHES "^(.*\\.o): +U (.*)$")
        continue()
    endif()
    set(object "${CMAKE_MATCH_1}")
    set(symbol "${CMAKE_MATCH_2}")
    qel_road_of("${symbol}" road)
    if(NOT road)
        continue()
    endif()
    list(FIND objects ${object} index)
    if(NOT object IN_LIST round_objects)
        list(APPEND round_objects ${object})
    endif()
    string(MD5 key "${symbol}")
    set(road_${index}_${key} ${road})
    qel_literal("${symbol}" literal)
    list(APPEND names "${literal}")
endforeach()
if(NOT round_objects)
    message(FATAL_ERROR "no object below ${QEL_BUILD_DIR} calls a function that opens a file, \
not even platform/'s: these are not the program's objects, or the roads' names no longer match \
what the compiler calls them")
endif()

set(faults 0)
set(calls 0)
set(seen)
set(used)
# Each round finds the calls of the names of roads in the objects, and places each call by its
# line; a call placed in a system or Qt header makes the header function around it a road of
# its own callers, looked for in the next round.
foreach(round RANGE 8)
    list(REMOVE_DUPLICATES names)
    list(JOIN names "|" pattern)
    qel_tool_lines(records ": +file format |^RELOCATION RECORDS FOR |\
 R_[A-Z0-9_]+ +(${pattern})([-+]0x[0-9a-f]+)?$" ${qel_objdump} -r -C ${round_objects})
    # Each call: its object, its section, its offset there, the name called.
    set(sections)
    foreach(record IN LISTS records)
        if(record MATCHES "^(.*): +file format ")
            list(FIND objects "${CMAKE_MATCH_1}" index)
        elseif(record MATCHES "^RELOCATION RECORDS FOR \\[(.*)\\]:")
            set(section "${CMAKE_MATCH_1}")
        elseif(record MATCHES "^([0-9a-f]+) R_[A-Z0-9_]+ +(.*)$")
            set(offset ${CMAKE_MATCH_1})
            string(REGEX REPLACE "[-+]0x[0-9a-f]+$" "" symbol "${CMAKE_MATCH_2}")
            string(MD5 key "${symbol}")
            if(NOT DEFINED road_${index}_${key})
                continue()
            endif()
            string(MD5 id "${index}|${section}")
            if(NOT DEFINED section_${id})
                set(section_${id} "${index}|${section}")
                list(APPEND sections ${id})
            endif()
            list(APPEND offsets_${id} ${offset})
            list(APPEND keys_${id} ${key})
            set(symbol_${key} "${symbol}")
        endif()
    endforeach()

    set(outside)
    foreach(id IN LISTS sections)
        string(REPLACE "|" ";" parts "${section_${id}}")
        list(GET parts 0 index)
        list(GET parts 1 section)
        list(GET objects ${index} object)
        if(NOT section MATCHES "^\\.text")
            message(SEND_ERROR "${object} takes the address of a function that opens a file in \
${section}, outside code, where no line places it")
            math(EXPR faults "${faults} + 1")
            continue()
        endif()
        # A header's function is the same code in every object that has it: placed once.
        string(MD5 code "${section}|${offsets_${id}}|${keys_${id}}")
        if(section STREQUAL ".text" OR NOT DEFINED frames_${code})
            execute_process(COMMAND ${qel_addr2line} -a -f -C -i -e ${object} -j ${section}
                                    ${offsets_${id}}
                            OUTPUT_VARIABLE frames RESULT_VARIABLE result ERROR_VARIABLE error)
            if(NOT result EQUAL 0)
                message(FATAL_ERROR "addr2line on ${object} failed: ${error}")
            endif()
            set(frames_${code} "${frames}")
        endif()
        set(frames "${frames_${code}}")
        string(STRIP "${frames}" frames)
        string(REPLACE ";" "<semicolon>" frames "${frames}")
        string(REPLACE "\n" ";" frames "${frames}")
        # Per call: its address, then (function, file:line) pairs from the innermost inlined
        # function out; the innermost one in the source tree is the place.
        set(call -1)
        set(at_function OFF)
        set(placed ON)
        list(APPEND frames "0x")
        foreach(frame IN LISTS frames)
            if(frame MATCHES "^0x[0-9a-f]*$")
                if(call GREATER -1 AND NOT placed)
                    list(APPEND outside ${id})
                endif()
                math(EXPR call "${call} + 1")
                set(at_function ON)
                set(placed OFF)
                continue()
            elseif(at_function)
                set(function "${frame}")
                set(at_function OFF)
                continue()
            endif()
            set(at_function ON)
            if(placed)
                continue()
            endif()
            string(REGEX REPLACE " \\(discriminator [0-9]+\\)$" "" location "${frame}")
            if(location MATCHES "^\\?\\?:" OR NOT location MATCHES "^(.+):([0-9]+)$")
                message(FATAL_ERROR "${object} holds no line information (${location}): the \
check reads the lines of a build made with them (the Debug build)")
            endif()
            set(file "${CMAKE_MATCH_1}")
            set(line ${CMAKE_MATCH_2})
            if(NOT IS_ABSOLUTE "${file}")
                set(file "${QEL_SOURCE_DIR}/${file}")
            endif()
            string(FIND "${file}" "${QEL_BUILD_DIR}/" in_build)
            if(in_build EQUAL 0)
                if(NOT DEFINED first_files_${index})
                    qel_first_files(${object} first_files_${index})
                endif()
                list(LENGTH first_files_${index} count)
                if(count EQUAL 2)
                    list(GET first_files_${index} 0 own)
                    list(GET first_files_${index} 1 first)
                    if(file STREQUAL own)
                        set(file "${first}")
                        string(FIND "${file}" "${QEL_BUILD_DIR}/" in_build)
                    endif()
                endif()
            endif()
            file(RELATIVE_PATH name ${QEL_SOURCE_DIR} "${file}")
            if(name MATCHES "^\\.\\./" OR in_build EQUAL 0)
                continue()
            endif()
            set(placed ON)
            math(EXPR calls "${calls} + 1")
            if(name MATCHES "^(platform|tests|bench)/")
                continue()
            endif()
            list(GET keys_${id} ${call} key)
            set(road ${road_${index}_${key}})
            qel_place_name("${function}" place)
            if("${name}|${place}|${road}" IN_LIST qel_allowed)
                list(APPEND used "${name}|${place}|${road}")
                continue()
            endif()
            string(MD5 site "${name}:${line}:${place}:${key}")
            if(site IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${site})
            string(REPLACE "<semicolon>" ";" shown "${symbol_${key}}")
            message(SEND_ERROR "${name}:${line} (${place}) opens a file by a road of its own \
(${road}): ${shown}")
            math(EXPR faults "${faults} + 1")
        endforeach()
    endforeach()
    if(NOT outside)
        break()
    endif()

    # The functions of the header code that called a road become roads of their callers, by
    # the same road: found by the sections they are defined in.
    list(REMOVE_DUPLICATES outside)
    set(round_objects)
    set(names)
    foreach(id IN LISTS outside)
        string(REPLACE "|" ";" parts "${section_${id}}")
        list(GET parts 0 index)
        list(GET parts 1 section)
        list(GET objects ${index} object)
        # Code outside the tree in the common .text is generated, not a header's: free.
        if(section STREQUAL ".text")
            continue()
        endif()
        list(GET keys_${id} 0 caller_key)
        qel_literal("${section}" section_pattern)
        qel_tool_lines(symbols " F ${section_pattern}\t" ${qel_objdump} -t -C ${object})
        foreach(symbol IN LISTS symbols)
            string(REGEX REPLACE "^[^\t]*\t[0-9a-f]+ +(\\.hidden +)?" "" symbol "${symbol}")
            string(MD5 key "${symbol}")
            if(NOT DEFINED road_${index}_${key})
                set(road_${index}_${key} ${road_${index}_${caller_key}})
                qel_literal("${symbol}" literal)
                list(APPEND names "${literal}")
                if(NOT object IN_LIST round_objects)
                    list(APPEND round_objects ${object})
                endif()
            endif()
        endforeach()
        unset(section_${id})
        unset(offsets_${id})
        unset(keys_${id})
    endforeach()
    if(NOT names)
        break()
    endif()
    foreach(id IN LISTS sections)
        unset(section_${id})
        unset(offsets_${id})
        unset(keys_${id})
    endforeach()
endforeach()

if(calls EQUAL 0)
    message(FATAL_ERROR "no call of a function that opens a file is placed in ${QEL_SOURCE_DIR}, \
not even platform/'s: the objects below ${QEL_BUILD_DIR} are not built from this tree")
endif()
# A place listed whose file is in the tree but no longer opens a file so.
foreach(place IN LISTS qel_allowed)
    string(REPLACE "|" ";" parts "${place}")
    list(GET parts 0 file)
    list(GET parts 1 function)
    list(GET parts 2 road)
    if(EXISTS ${QEL_SOURCE_DIR}/${file} AND NOT place IN_LIST used)
        message(SEND_ERROR "${file} (${function}) is allowed to open files by ${road} but no \
longer does: take it off the list in CheckFileRoads.cmake")
        math(EXPR faults "${faults} + 1")
    endif()
endforeach()
if(faults GREATER 0)
    message(FATAL_ERROR "${faults} places open files outside platform/ by roads of their own: \
read a user's file with ReadRegularFile or OpenRegularFile, copy it with CopyRegularFile, write \
it with WriteFileReplacing (platform/FileUtil.h); a file that is not a user's is listed with its \
reason")
endif()
message(STATUS "${object_count} objects open no file outside platform/ but where listed \
(${calls} calls placed)")
