# The file-roads check on small trees of its own: each case plants one road (or one call that is
# none) in a small source file of a program folder; the files are compiled as the build compiles
# them (in batches and alone, with line tables), and the check must refuse each road naming its
# file, its line, its function and the road, or accept the tree. Every road the check knows is
# planted. A source left unbuilt, and a build without its tools' objects, are refused for what
# they are. Run as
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
#include <dlfcn.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLockFile>
#include <QMimeDatabase>
#include <QMovie>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>
#include <QTextDocumentWriter>
// The system's checked opens, which the headers declare only for optimised builds.
extern "C" int __open_2(const char*, int);
extern "C" int __open64_2(const char*, int);
extern "C" int __openat_2(int, const char*, int);
#define PLANTED_ARGS const char* name, const std::string& path, const QString& file, int folder
]=])
endforeach()

# A case of the refused tree: file (below the tree), the function the call is in, the road the
# refusal must name, and the file's text; the call is on the line marked /*here*/. A road
# written "&road" is its address taken; "#build_type" and "#asm" are the rules of the sources'
# text, refused at the line marked.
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
# The tools and platform/ compile in objects of their own, without Qt, which is slow to compile.
qel_refuse(tool tools/qelconv/Main.cpp Plant_tool stream [=[
#include <fstream>

void Plant_tool(const char* name) {
    std::ifstream in(name); /*here*/
}
]=])
qel_refuse_line(emulator emulator/Chip.cpp fopen "std::fopen(name, \"rb\");")
# Cut, removed, renamed or linked by the name: by the system, std::filesystem and Qt.
qel_refuse_line(truncate buffer/Cut.cpp truncate "::truncate(name, 0);")
qel_refuse_line(resize_file buffer/Resize.cpp truncate "std::filesystem::resize_file(path, 0);")
qel_refuse_line(remove app/Remove.cpp remove "std::remove(name);")
qel_refuse_line(unlink app/Unlink.cpp remove "::unlink(name);")
qel_refuse_line(unlinkat app/UnlinkAt.cpp remove "::unlinkat(folder, name, 0);")
qel_refuse_line(fs_remove app/FsRemove.cpp remove "std::filesystem::remove(path);")
qel_refuse_line(fs_remove_all app/FsRemoveAll.cpp remove "std::filesystem::remove_all(path);")
qel_refuse_line(rename app/Rename.cpp rename "std::rename(name, path.c_str());")
qel_refuse_line(renameat2 app/RenameAt.cpp rename
                "::renameat2(folder, name, folder, path.c_str(), 0);")
qel_refuse_line(fs_rename app/FsRename.cpp rename "std::filesystem::rename(path, name);")
qel_refuse_line(link buffer/Link.cpp link "::link(name, path.c_str());")
qel_refuse_line(symlink buffer/Symlink.cpp link "::symlink(name, path.c_str());")
qel_refuse_line(fs_symlink buffer/FsSymlink.cpp link "std::filesystem::create_symlink(path, name);")
qel_refuse_line(qfile_resize app/QResize.cpp qfile "QFile::resize(file, 0);")
qel_refuse_line(qfile_rename app/QRename.cpp qfile "QFile::rename(file, file + \".old\");")
qel_refuse_line(qfile_remove app/QRemove.cpp qfile "QFile::remove(file);")
qel_refuse_line(qfile_link app/QLink.cpp qfile "QFile::link(file, file + \".lnk\");")
qel_refuse_line(qfile_trash app/QTrash.cpp qfile "QFile::moveToTrash(file);")
qel_refuse_line(qdir_remove view/DirRemove.cpp qdir "QDir().remove(file);")
qel_refuse_line(qdir_rename view/DirRename.cpp qdir "QDir().rename(file, file + \".old\");")
qel_refuse_line(qdir_remove_all view/DirRemoveAll.cpp qdir "QDir(file).removeRecursively();")
# Qt's files of its own kinds: a lock, settings, pictures and documents written and read, a
# file's type read from it.
qel_refuse_line(qlockfile app/Lock.cpp qlockfile "QLockFile lock(file);")
qel_refuse_line(qsettings_org ui/Settings.cpp qsettings "QSettings settings(\"Org\", \"App\");")
qel_refuse_line(qsettings_scope ui/SettingsScope.cpp qsettings
                "QSettings s(QSettings::IniFormat, QSettings::UserScope, \"Org\", \"App\");")
qel_refuse_line(qsettings_default ui/SettingsDefault.cpp qsettings "QSettings settings;")
qel_refuse_line(qimage_save view/Shot.cpp qwriter
                "QImage(4, 4, QImage::Format_RGB32).save(file);")
qel_refuse_line(qpixmap_save view/PixmapSave.cpp qwriter "QPixmap().save(file);")
qel_refuse_line(qimagewriter view/ImageWriter.cpp qwriter "QImageWriter writer(file, \"png\");")
qel_refuse_line(qtextdocumentwriter view/DocWriter.cpp qwriter "QTextDocumentWriter writer(file);")
qel_refuse_line(qimage_read view/ImageRead.cpp qreader "QImage image(file);")
qel_refuse_line(qpixmap_load view/PixmapLoad.cpp qreader "QPixmap pixmap; pixmap.load(file);")
qel_refuse_line(qicon ui/Icon.cpp qreader "QIcon icon(file);")
qel_refuse_line(qimagereader view/ImageReader.cpp qreader "QImageReader reader(file);")
qel_refuse_line(qmovie view/Movie.cpp qreader "QMovie movie(file);")
qel_refuse_line(qmime app/Type.cpp qmime "QMimeDatabase().mimeTypeForFile(file);")
# Another program, or a shell, that opens what it is told.
qel_refuse_line(spawnopen script/Spawn.cpp spawnopen "posix_spawn_file_actions_t a; \
posix_spawn_file_actions_init(&a); \
posix_spawn_file_actions_addopen(&a, 1, name, O_WRONLY | O_CREAT | O_TRUNC, 0644);")
qel_refuse_line(system script/Shell2.cpp system "std::system(\"cat > out.txt\");")
qel_refuse_line(execvp script/Exec.cpp exec "char* argv[] = {nullptr}; ::execvp(name, argv);")
qel_refuse_line(posix_spawn script/SpawnRun.cpp exec "pid_t pid; char* argv[] = {nullptr}; \
::posix_spawn(&pid, name, nullptr, nullptr, argv, nullptr);")
qel_refuse_line(qprocess_start script/QStart.cpp exec "QProcess p; p.start(file, {});")
qel_refuse_line(qprocess_detached script/QDetached.cpp exec "QProcess::startDetached(file, {});")
# What no object shows as a call of a road: a system call by its number, a function looked up
# by its name, a library loaded, an address taken (a table of it is data, which no line
# places).
qel_refuse_line(syscall devices/Sys.cpp syscall "::syscall(SYS_openat, AT_FDCWD, name, O_RDONLY);")
qel_refuse_line(dlsym link/Lookup.cpp dl "auto f = reinterpret_cast<FILE* (*)(const char*, \
const char*)>(dlsym(RTLD_DEFAULT, \"fopen\")); f(name, \"r\");")
qel_refuse_line(dlopen link/Load.cpp dl "dlopen(name, RTLD_NOW);")
qel_refuse_line(address app/Pointer.cpp &fopen "auto f = &std::fopen; f(name, \"r\");")
file(WRITE ${refused}/src/platform/OpenPointer.h [=[
#pragma once
using OpenFunction = int (*)(const char*, int, ...);
OpenFunction PlatformOpen();
]=])
qel_refuse(platform_address platform/OpenPointer.cpp PlatformOpen &open [=[
#include <fcntl.h>
#include "platform/OpenPointer.h"

OpenFunction PlatformOpen() {
    return &::open; /*here*/
}
]=])
file(WRITE ${refused}/src/app/UsesPointer.cpp [=[
#include "Planted.h"
#include "platform/OpenPointer.h"

int Plant_uses_pointer(PLANTED_ARGS) { return PlatformOpen()(name, O_RDONLY); }
]=])
qel_refuse(table app/Table.cpp Table "#data" [=[
#include "Planted.h"

// Called elsewhere, through the table.
extern FILE* (*const kOpeners[])(const char*, const char*);
FILE* (*const kOpeners[])(const char*, const char*) = {&std::fopen}; /*here*/
]=])
# Code that only another build type compiles, and a system call the compiler sees as none.
qel_refuse(ndebug app/Release.cpp Plant_ndebug "#build_type" [=[
#include "Planted.h"

void Plant_ndebug(PLANTED_ARGS) {
#ifdef NDEBUG /*here*/
    std::fopen(name, "w");
#endif
}
]=])
qel_refuse(qt_no_debug ui/Release.cpp Plant_qt_no_debug "#build_type" [=[
#include "Planted.h"

void Plant_qt_no_debug(PLANTED_ARGS) {
#if !defined(QT_NO_DEBUG) /*here*/
    (void)file;
#else
    QFile f(file);
#endif
}
]=])
qel_refuse_line(asm devices/Asm.cpp "#asm" "__asm__ __volatile__(\"\" : : : \"memory\");")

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
#include <fcntl.h>
#include <string>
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
# A function template is listed by its name alone, whatever it is made for and returns.
qel_accept(link/Bind.cpp [=[
#include "Planted.h"
template <typename F> bool BindOne(F** entry, const char* name) {
    *entry = reinterpret_cast<F*>(dlsym(RTLD_DEFAULT, name));
    return *entry != nullptr;
}
bool Accept_bind(PLANTED_ARGS) {
    int (*first)(int) = nullptr;
    const char* (*second)(void) = nullptr;
    return BindOne(&first, name) && BindOne(&second, name);
}
]=])
# A build tool's place, in objects of their own (the check is also run without them).
qel_accept(tools/builder/main.cpp [=[
#include <fstream>
int main(int, char** argv) { return std::ifstream(argv[1]).good() ? 0 : 1; }
]=])
file(WRITE ${accepted}/allowed.cmake
     "qel_allow(app/Keep.cpp CKeep::OpenLog fopen \"the planted program's own log\")\n"
     "qel_allow(link/Bind.cpp BindOne dl \"the planted library's entry points\")\n"
     "qel_allow(tools/builder/main.cpp main stream \"the planted build tool's input\")\n")

# Compiles a tree's files as the build does, into its build folder: the tools' in a batch of
# their own, platform/'s each alone, and the rest in one batch.
function(qel_compile tree)
    file(GLOB_RECURSE sources RELATIVE ${tree}/src ${tree}/src/*.cpp)
    set(program)
    set(tools)
    set(alone)
    foreach(source IN LISTS sources)
        if(source MATCHES "^tools/")
            string(APPEND tools "#include \"${tree}/src/${source}\"\n")
        elseif(source MATCHES "^platform/")
            list(APPEND alone ${source})
        else()
            string(APPEND program "#include \"${tree}/src/${source}\"\n")
        endif()
    endforeach()
    set(units)
    foreach(batch program tools)
        if(${batch})
            file(WRITE ${tree}/build/${batch}/batch.cpp "${${batch}}")
            list(APPEND units "${tree}/build/${batch}/batch.cpp|${tree}/build/${batch}/batch.o")
        endif()
    endforeach()
    foreach(source IN LISTS alone)
        list(APPEND units "${tree}/src/${source}|${tree}/build/alone/${source}.o")
    endforeach()
    foreach(unit IN LISTS units)
        string(REPLACE "|" ";" unit "${unit}")
        list(GET unit 0 source)
        list(GET unit 1 object)
        get_filename_component(folder ${object} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        execute_process(COMMAND ${CXX} -c -g1 -O0 -std=c++20 -fPIC -I${tree}/src ${qt_includes}
                                ${source} -o ${object}
                        RESULT_VARIABLE result ERROR_VARIABLE error)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "the planted files of ${tree} do not compile: ${error}")
        endif()
    endforeach()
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
    if(road STREQUAL "#build_type")
        set(refusal "${file}:${line} compiles code by the build type")
    elseif(road STREQUAL "#asm")
        set(refusal "${file}:${line} holds an asm statement")
    elseif(road STREQUAL "#data")
        set(refusal "takes the address of a function that opens a file in .data")
    elseif(road MATCHES "^&(.*)$")
        set(refusal "${file}:${line} (${function}) takes the address of a road (${CMAKE_MATCH_1})")
    else()
        set(refusal "${file}:${line} (${function}) opens a file by a road of its own (${road}):")
    endif()
    qel_literal("${refusal}" expected)
    if(NOT output MATCHES "${expected}")
        qel_fail("${name}: no refusal \"${refusal}\": ${output}")
    endif()
endforeach()
list(LENGTH refused_cases count)
if(NOT output MATCHES " ${count} faults of the file roads")
    qel_fail("the refused tree was not refused ${count} times, once a case: ${output}")
endif()
# Every road the check knows is planted.
file(STRINGS ${CHECKER} known REGEX "^qel_road\\([a-z0-9_]+ ")
foreach(road IN LISTS known)
    string(REGEX REPLACE "^qel_road\\(([a-z0-9_]+) .*$" "\\1" road "${road}")
    if(NOT refused_cases MATCHES "\\|&?${road}(;|$)")
        qel_fail("the road ${road} is planted in no case")
    endif()
endforeach()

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

# A source that no object read was built from is refused by its name: nothing of it was seen.
file(WRITE ${accepted}/src/view/Unbuilt.cpp "int Unbuilt() { return 0; }\n")
qel_run(${accepted}/src ${accepted}/build ${accepted}/allowed.cmake)
file(REMOVE ${accepted}/src/view/Unbuilt.cpp)
if(result EQUAL 0 OR NOT output MATCHES "view/Unbuilt.cpp was compiled into no object below ")
    qel_fail("unbuilt: a source without an object was accepted: ${output}")
endif()
# A build without the tools' objects: their sources were not built, which is what it says; their
# places on the list are not said to have gone.
file(RENAME ${accepted}/build/tools ${WORK_DIR}/tools-objects)
qel_run(${accepted}/src ${accepted}/build ${accepted}/allowed.cmake)
file(RENAME ${WORK_DIR}/tools-objects ${accepted}/build/tools)
if(result EQUAL 0 OR
   NOT output MATCHES "tools/builder/main.cpp was compiled into no object below " OR
   output MATCHES "no longer does")
    qel_fail("no tools: a build without the tools' objects was not refused for it: ${output}")
endif()

# Nothing seen is no pass: no objects, objects without line tables, objects of another tree.
file(MAKE_DIRECTORY ${WORK_DIR}/empty)
qel_run(${accepted}/src ${WORK_DIR}/empty ${accepted}/allowed.cmake)
if(result EQUAL 0 OR NOT output MATCHES "no objects below")
    qel_fail("no objects: the check passed on nothing: ${output}")
endif()
file(MAKE_DIRECTORY ${WORK_DIR}/stripped)
execute_process(COMMAND ${qel_objcopy} --strip-debug ${accepted}/build/program/batch.o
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
