# The file-roads check on small trees of its own: each case plants one road (or one call that is
# none) in a small source file of a program folder; the files are compiled as the build compiles
# them (in batches, with line tables), and the check must refuse each road naming its file, its
# line, its function and the road, or accept the tree. Run as
#   cmake -DCHECKER=<CheckFileRoads.cmake> -DWORK_DIR=<scratch folder> -DCXX=<C++ compiler>
#         -DQT_INCLUDES=<Qt's include folders, |-separated> -P CheckFileRoadsTest.cmake

cmake_minimum_required(VERSION 3.25)

foreach(input CHECKER WORK_DIR CXX QT_INCLUDES)
    if(NOT ${input})
        message(FATAL_ERROR "${input} must be set")
    endif()
endforeach()
foreach(tool objcopy)
    find_program(qel_${tool} ${tool})
    if(NOT qel_${tool})
        message(FATAL_ERROR "${tool} (binutils) is not installed")
    endif()
endforeach()
string(REPLACE "|" ";" qt_includes "${QT_INCLUDES}")
list(REMOVE_DUPLICATES qt_includes)
list(TRANSFORM qt_includes PREPEND "-I")

file(REMOVE_RECURSE ${WORK_DIR})
set(failures 0)
# The refused tree and the accepted one; each case is a file of one of them.
set(refused ${WORK_DIR}/refused)
set(accepted ${WORK_DIR}/accepted)
set(refused_cases)
set(accepted_files)

# What every planted file may call, so that each case holds only its road.
foreach(tree ${refused} ${accepted})
    file(WRITE ${tree}/src/Planted.h [=[
#pragma once
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>
// The system's checked opens, which the headers declare only for optimised builds.
extern "C" int __open_2(const char*, int);
extern "C" int __open64_2(const char*, int);
extern "C" int __openat_2(int, const char*, int);
#define PLANTED_ARGS const char* name, const std::string& path, const QString& file, int folder
]=])
endforeach()

# A case of the refused tree: file (below the tree), the function the call is in, the road the
# refusal must name, and the file's text; the call is on the line marked /*here*/.
function(qel_refuse name file function road text)
    file(WRITE ${refused}/src/${file} "${text}")
    list(APPEND refused_cases "${name}|${file}|${function}|${road}")
    set(refused_cases "${refused_cases}" PARENT_SCOPE)
endfunction()
# The same, one line of code in a function of its own named Plant_<name>.
function(qel_refuse_line name file road code)
    qel_refuse(${name} ${file} Plant_${name} ${road} "#include \"Planted.h\"

void Plant_${name}(PLANTED_ARGS) {
    ${code} /*here*/
}
")
    set(refused_cases "${refused_cases}" PARENT_SCOPE)
endfunction()
# A file of the accepted tree.
function(qel_accept file text)
    file(WRITE ${accepted}/src/${file} "${text}")
    list(APPEND accepted_files ${file})
    set(accepted_files "${accepted_files}" PARENT_SCOPE)
endfunction()

# Every road, by each function that takes it, anywhere in the program and its tools.
qel_refuse_line(open app/Open.cpp open "open(name, O_RDONLY);")
qel_refuse_line(open_qualified link/Port.cpp open "::open(path.c_str(), O_RDWR);")
qel_refuse_line(open64 buffer/Big.cpp open "::open64(name, O_RDONLY);")
qel_refuse_line(openat buffer/Dir.cpp open "openat(folder, name, O_RDONLY);")
qel_refuse_line(openat64 buffer/Dir64.cpp open "openat64(folder, name, O_RDONLY);")
qel_refuse_line(open_checked devices/Checked.cpp open "__open_2(name, O_RDONLY);")
qel_refuse_line(open64_checked devices/Checked64.cpp open "__open64_2(name, O_RDONLY);")
qel_refuse_line(openat_checked devices/CheckedAt.cpp open "__openat_2(folder, name, O_RDONLY);")
qel_refuse_line(creat devices/Out.cpp creat "::creat(path.c_str(), 0644);")
qel_refuse_line(creat64 devices/Out64.cpp creat "creat64(name, 0644);")
qel_refuse_line(fopen app/Report.cpp fopen "std::FILE* f = std::fopen(name, \"rb\");")
qel_refuse_line(fopen64 app/Report64.cpp fopen "fopen64(name, \"rb\");")
qel_refuse_line(freopen view/Log.cpp fopen "freopen(name, \"w\", stderr);")
qel_refuse_line(freopen64 view/Log64.cpp fopen "freopen64(name, \"w\", stderr);")
qel_refuse_line(popen script/Shell.cpp popen "popen(name, \"r\");")
qel_refuse_line(mkstemp buffer/Temp.cpp mkstemp "char t[] = \"a/XXXXXX\"; mkstemp(t);")
qel_refuse_line(mkstemp64 buffer/Temp64.cpp mkstemp "char t[] = \"a/XXXXXX\"; mkstemp64(t);")
qel_refuse_line(mkostemp buffer/TempO.cpp mkstemp "char t[] = \"a/XXXXXX\"; mkostemp(t, 0);")
qel_refuse_line(mkostemp64 buffer/TempO64.cpp mkstemp
                "char t[] = \"a/XXXXXX\"; mkostemp64(t, 0);")
qel_refuse_line(mkstemps buffer/TempS.cpp mkstemp "char t[] = \"XXXXXX.x\"; mkstemps(t, 2);")
qel_refuse_line(mkostemps buffer/TempOS.cpp mkstemp
                "char t[] = \"XXXXXX.x\"; mkostemps(t, 2, 0);")
qel_refuse_line(tmpfile jtag/Scratch.cpp tmpfile "std::tmpfile();")
qel_refuse_line(tmpfile64 jtag/Scratch64.cpp tmpfile "tmpfile64();")
qel_refuse_line(ifstream controllers/Sno.cpp stream "std::ifstream in(path, std::ios::binary);")
qel_refuse_line(ifstream_chars controllers/Chars.cpp stream "std::ifstream in(name);")
qel_refuse_line(ifstream_open controllers/Later.cpp stream "std::ifstream in; in.open(name);")
qel_refuse_line(ofstream controllers/ui/SnoWindow.cpp stream "std::ofstream(path) << name;")
qel_refuse_line(ofstream_open controllers/ui/Save.cpp stream "std::ofstream out; out.open(path);")
qel_refuse_line(fstream script/Run.cpp stream "std::fstream both(name);")
qel_refuse_line(fstream_open script/RunLater.cpp stream "std::fstream both; both.open(path);")
qel_refuse_line(stream_on_path specials/Tables.cpp stream
                "std::ifstream in(std::filesystem::path{path});")
qel_refuse_line(filebuf specials/Buf.cpp filebuf
                "std::filebuf buffer; buffer.open(name, std::ios::in);")
qel_refuse_line(copy_file app/FileCommands.cpp copy "std::filesystem::copy_file(path, name);")
qel_refuse_line(fs_copy jtag/Player.cpp copy "std::filesystem::copy(path, name);")
qel_refuse_line(qfile app/OpenFile.cpp qfile "QFile f(file);")
qel_refuse_line(qfile_later view/Print.cpp qfile "QFile f; f.setFileName(file);")
qel_refuse_line(qfile_copy app/Send.cpp qfile "QFile::copy(file, file + \".bak\");")
qel_refuse_line(qfile_copy_member app/SendAs.cpp qfile "QFile f; f.copy(file);")
qel_refuse_line(qfile_on_path ui/Icons.cpp qfile "QFile f(std::filesystem::path{path});")
qel_refuse_line(qsavefile app/Save.cpp qsavefile "QSaveFile out(file);")
qel_refuse_line(qsavefile_later app/SaveLater.cpp qsavefile "QSaveFile out; out.setFileName(file);")
qel_refuse_line(qtemporaryfile app/Scratch.cpp qtemporaryfile
                "QTemporaryFile temp(file + \"/XXXXXX.tmp\");")
qel_refuse_line(qtemporaryfile_default app/Scratch2.cpp qtemporaryfile "QTemporaryFile temp;")
qel_refuse_line(qtemporaryfile_native app/Scratch3.cpp qtemporaryfile
                "QFile f; QTemporaryFile::createNativeFile(f);")
qel_refuse_line(qsettings ui/Prefs.cpp qsettings "QSettings settings(file, QSettings::IniFormat);")
qel_refuse_line(qprocess_out script/Tool.cpp qprocess
                "QProcess p; p.setStandardOutputFile(file);")
qel_refuse_line(qprocess_err script/ToolErr.cpp qprocess "QProcess p; p.setStandardErrorFile(file);")
qel_refuse_line(qprocess_in script/ToolIn.cpp qprocess "QProcess p; p.setStandardInputFile(file);")
qel_refuse_line(qpdfwriter view/Pdf.cpp qpdfwriter "QPdfWriter writer(file);")
qel_refuse_line(qprinter view/Printer.cpp qprinter "QPrinter p; p.setOutputFileName(file);")
qel_refuse_line(tool tools/qelconv/Main.cpp stream "std::ifstream in(name);")
qel_refuse_line(emulator emulator/Chip.cpp fopen "std::fopen(name, \"rb\");")

# The spellings a reading of the text misses: they call the same functions.
qel_refuse(macro app/Macro.cpp Plant_macro fopen [=[
#include "Planted.h"
#define OPEN_LOG(p) std::fopen((p), "a")

void Plant_macro(PLANTED_ARGS) {
    OPEN_LOG(name); /*here*/
}
]=])
qel_refuse(split app/Split.cpp Plant_split stream [=[
#include "Planted.h"

void Plant_split(PLANTED_ARGS) {
    std::ifstream
        in(path); /*here*/
}
]=])
qel_refuse(slashes_in_string app/Url.cpp Plant_slashes_in_string stream [=[
#include "Planted.h"

void Plant_slashes_in_string(PLANTED_ARGS) {
    const char* url = "http://example.org"; std::ofstream out(path); /*here*/
}
]=])
file(WRITE ${refused}/src/platform/Streams.h [=[
#pragma once
#include <fstream>
using InFile = std::ifstream;
]=])
qel_refuse(platform_alias app/Alias.cpp Plant_platform_alias stream [=[
#include "Planted.h"
#include "platform/Streams.h"

void Plant_platform_alias(PLANTED_ARGS) {
    InFile in(path); /*here*/
}
]=])
qel_refuse(namespace_alias buffer/Alias.cpp Plant_namespace_alias copy [=[
#include "Planted.h"
namespace files = std::filesystem;

void Plant_namespace_alias(PLANTED_ARGS) {
    files::copy_file(path, name); /*here*/
}
]=])
qel_refuse(using_copy buffer/Using.cpp Plant_using_copy copy [=[
#include "Planted.h"
using std::filesystem::copy;

void Plant_using_copy(PLANTED_ARGS) {
    copy(std::filesystem::path(path), name); /*here*/
}
]=])
qel_refuse(hpp_header app/Reader.hpp ReadAll stream [=[
#pragma once
#include <fstream>
#include <string>

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path); /*here*/
    return std::string(std::istreambuf_iterator<char>(in), {});
}
]=])
file(WRITE ${refused}/src/app/UsesReader.cpp [=[
#include "Planted.h"
#include "app/Reader.hpp"

std::string Plant_uses_reader(PLANTED_ARGS) { return ReadAll(path); }
]=])
qel_refuse(lambda view/Lambda.cpp Plant_lambda fopen [=[
#include "Planted.h"

void Plant_lambda(PLANTED_ARGS) {
    auto open = [&] { return std::fopen(name, "r"); }; /*here*/
    open();
}
]=])
# A file allowed one function's road is refused another function's, and the allowed function
# another road: the format writers' stream opened by name in a new function, and the report's
# temporary file beside a user's file copied in.
file(WRITE ${refused}/src/buffer/FileOutBuf.h [=[
#pragma once
#include <string>
class CFileOutBuf {
public:
    bool Open(const std::string& path, int flags);
    bool Reopen(const std::string& path);
};
]=])
qel_refuse(allowed_file_new_function buffer/FileOutBuf.cpp CFileOutBuf::Reopen open [=[
#include "Planted.h"
#include "buffer/FileOutBuf.h"

bool CFileOutBuf::Open(const std::string& path, int flags) {
    return ::open(path.c_str(), flags, 0666) >= 0;
}

bool CFileOutBuf::Reopen(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_TRUNC) >= 0; /*here*/
}
]=])
qel_refuse(allowed_function_other_road app/Rprt.cpp CReport::OpenTemp copy [=[
#include "Planted.h"

struct CReport { void OpenTemp(const std::string& path, const std::string& user); };

void CReport::OpenTemp(const std::string& path, const std::string& user) {
    std::fclose(std::fopen(path.c_str(), "w+"));
    std::filesystem::copy_file(user, path); /*here*/
}
]=])
file(WRITE ${refused}/allowed.cmake
     "qel_allow(app/Rprt.cpp CReport::OpenTemp fopen \"the planted report's own file\")\n")

# No road: platform/'s calls, even inline in a header used elsewhere; the tests' and the
# benchmarks'; a file held by a descriptor, a stream or file made on nothing, a member or a
# namespace's function named open, a question that opens nothing.
qel_accept(platform/Road.cpp [=[
#include "Planted.h"
int OpenRegular(const std::string& path) { return ::open(path.c_str(), O_RDONLY); }
]=])
qel_accept(platform/Helper.h [=[
#pragma once
#include <fcntl.h>
#include <string>
inline int OpenForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY); }
]=])
qel_accept(app/UsesHelper.cpp [=[
#include "Planted.h"
#include "platform/Helper.h"
int Accept_helper(PLANTED_ARGS) { return OpenForReading(path); }
]=])
qel_accept(tests/app/ReportTest.cpp [=[
#include "Planted.h"
void Accept_test(PLANTED_ARGS) { std::ifstream in(path); QFile f(file); }
]=])
qel_accept(bench/Load.cpp [=[
#include "Planted.h"
void Accept_bench(PLANTED_ARGS) { std::fopen(name, "rb"); }
]=])
qel_accept(app/Adopt.cpp [=[
#include "Planted.h"
bool Accept_descriptor(PLANTED_ARGS) {
    QFile f;
    fdopen(folder, "r");
    return f.open(folder, QIODevice::ReadOnly);
}
]=])
qel_accept(devices/Members.cpp [=[
#include "Planted.h"
struct CPort { bool open(int mode); };
namespace device { int open(const char* name); }
void Accept_members(PLANTED_ARGS) {
    CPort port;
    port.open(1);
    device::open(name);
    std::ifstream unopened;
    QFile::exists(file);
}
]=])
qel_accept(buffer/Plain.cpp "int Plain() { return 0; }\n")
# The places allowed: one of the check's own list, one added for this tree, with its road in a
# lambda of the function allowed.
qel_accept(app/AboutDlg.cpp [=[
#include "Planted.h"
struct AboutFacts;
struct CAboutDlg { static void ReadPlatform(AboutFacts& facts); };
void CAboutDlg::ReadPlatform(AboutFacts&) { std::ifstream release("/etc/os-release"); }
]=])
qel_accept(app/Keep.cpp [=[
#include "Planted.h"
struct CKeep { void OpenLog(const char* name); };
void CKeep::OpenLog(const char* name) {
    auto open = [name] { return std::fopen(name, "a"); };
    open();
}
]=])
file(WRITE ${accepted}/allowed.cmake
     "qel_allow(app/Keep.cpp CKeep::OpenLog fopen \"the planted program's own log\")\n")

# Compiles a tree's files in one batch, as the build does, into its build folder.
function(qel_compile tree)
    file(GLOB_RECURSE sources RELATIVE ${tree}/src ${tree}/src/*.cpp)
    set(batch)
    foreach(source IN LISTS sources)
        string(APPEND batch "#include \"${tree}/src/${source}\"\n")
    endforeach()
    file(WRITE ${tree}/build/batch.cpp "${batch}")
    execute_process(COMMAND ${CXX} -c -g1 -O0 -std=c++20 -fPIC -I${tree}/src ${qt_includes}
                            ${tree}/build/batch.cpp -o ${tree}/build/batch.o
                    RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the planted files of ${tree} do not compile: ${error}")
    endif()
endfunction()

# Runs the check; its result, and its output with white space made single spaces.
function(qel_run source build allowed)
    execute_process(COMMAND ${CMAKE_COMMAND} -DQEL_SOURCE_DIR=${source} -DQEL_BUILD_DIR=${build}
                            -DQEL_EXTRA_ALLOWED=${allowed} -P ${CHECKER}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
    set(result ${result} PARENT_SCOPE)
    set(output "${output}" PARENT_SCOPE)
endfunction()

function(qel_fail text)
    message(SEND_ERROR "${text}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
endfunction()

# A text as a pattern that matches it alone.
function(qel_literal text out)
    foreach(special "\\" "." "*" "+" "?" "^" "$" "(" ")" "[" "]" "|")
        string(REPLACE "${special}" "\\${special}" text "${text}")
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

qel_compile(${refused})
qel_compile(${accepted})

# The refused tree: every road refused at its line, and nothing else.
qel_run(${refused}/src ${refused}/build ${refused}/allowed.cmake)
if(result EQUAL 0)
    qel_fail("the refused tree was accepted: ${output}")
endif()
foreach(case IN LISTS refused_cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 name)
    list(GET parts 1 file)
    list(GET parts 2 function)
    list(GET parts 3 road)
    set(number 0)
    set(line 0)
    file(READ ${refused}/src/${file} text)
    string(REGEX REPLACE "[][;\\]" "," text "${text}")
    string(REPLACE "\n" ";" text "${text}")
    foreach(text_line IN LISTS text)
        math(EXPR number "${number} + 1")
        if(text_line MATCHES "/\\*here\\*/")
            set(line ${number})
        endif()
    endforeach()
    qel_literal("${file}:${line} (${function}) opens a file by a road of its own (${road}):"
                expected)
    if(NOT output MATCHES "${expected}")
        qel_fail("${name}: no refusal of ${file}:${line} (${function}) by ${road}: ${output}")
    endif()
endforeach()
list(LENGTH refused_cases count)
if(NOT output MATCHES " ${count} places open files outside platform/")
    qel_fail("the refused tree was not refused ${count} times, once a case: ${output}")
endif()

# The accepted tree passes whole.
qel_run(${accepted}/src ${accepted}/build ${accepted}/allowed.cmake)
if(NOT result EQUAL 0)
    qel_fail("the accepted tree was refused: ${output}")
endif()

# A place allowed that no longer opens a file so is refused, that the list stays the truth.
file(WRITE ${accepted}/stale.cmake
     "include(${accepted}/allowed.cmake)\n"
     "qel_allow(buffer/Plain.cpp Plain fopen \"a place that opens nothing\")\n")
qel_run(${accepted}/src ${accepted}/build ${accepted}/stale.cmake)
if(result EQUAL 0 OR NOT output MATCHES
   "buffer/Plain.cpp \\(Plain\\) is allowed to open files by fopen but no longer does")
    qel_fail("stale: an allowed place that opens nothing was accepted: ${output}")
endif()

# Nothing seen is no pass: no objects, objects without line tables, objects of another tree.
file(MAKE_DIRECTORY ${WORK_DIR}/empty)
qel_run(${accepted}/src ${WORK_DIR}/empty ${accepted}/allowed.cmake)
if(result EQUAL 0 OR NOT output MATCHES "no objects below")
    qel_fail("no objects: the check passed on nothing: ${output}")
endif()
file(MAKE_DIRECTORY ${WORK_DIR}/stripped)
execute_process(COMMAND ${qel_objcopy} --strip-debug ${accepted}/build/batch.o
                        ${WORK_DIR}/stripped/batch.o RESULT_VARIABLE stripped)
qel_run(${accepted}/src ${WORK_DIR}/stripped ${accepted}/allowed.cmake)
if(NOT stripped EQUAL 0 OR result EQUAL 0 OR NOT output MATCHES "holds no line information")
    qel_fail("no line tables: the check passed on objects it cannot place: ${output}")
endif()
qel_run(${WORK_DIR}/empty ${accepted}/build ${accepted}/allowed.cmake)
if(result EQUAL 0 OR NOT output MATCHES "not built from this tree")
    qel_fail("another tree: the check passed on objects built elsewhere: ${output}")
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} cases of the file-roads check went wrong")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "the file-roads check refuses and accepts as it should")
