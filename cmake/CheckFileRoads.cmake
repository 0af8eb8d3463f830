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

# Fails when a program file outside platform/ opens, makes, replaces or removes a file by a road
# of its own, so that every user's file comes in and goes out through platform/FileUtil: a read
# that finds a file changed under it, a copy that is whole or refused, a write beside the old
# file that replaces it only once whole. Run after the build, on its objects, as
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
# What was not seen fails too: every source of the program's folders must have been compiled
# into an object read (each object names its source, and a batch's source names the sources it
# includes); a source without one fails with its name.
#
# What the check cannot see, and the rules it can see that keep it out:
# - A call through a pointer handed across (an address passed on in a variable, a table or a
#   callback): the call names no function. So the pointer is not to be made: taking the address
#   of a road is a road of its own, in platform/ as well (a platform/ function that hands out
#   &::open would open files for anyone), and so is looking a function up by its name at run
#   time (dlsym). A pointer that a library outside the tree hands the program is not seen.
# - A system call by its number: syscall() is a road whatever the number, and an asm statement
#   in a source of the program fails.
# - Code that only another build type compiles: a source of the program that tests a macro the
#   build type sets (NDEBUG, QT_NO_DEBUG, __OPTIMIZE__ and the like) fails.
# - A road inside a library the program calls: its functions that open a file by a name given
#   to them are roads by their names (QFile, QSettings, QImageWriter and the rest below); what a
#   library opens of its own accord (Qt's fonts, the usb library's devices) is not the program's
#   code.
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

# Fails when a program file outside platform/ opens, makes, replaces or removes a file by a road
# of its own, so that every user's file comes in and goes out through platform/FileUtil: a read
# that finds a file changed under it, a copy that is whole or refused, a write beside the old
# file that replaces it only once whole. Run after the build, on its objects, as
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
# What was not seen fails too: every source of the program's folders must have been compiled
# into an object read (each object names its source, and a batch's source names the sources it
# includes); a source without one fails with its name, as does a source whose code depends on
# the build type (NDEBUG and the like: only the Debug build is read, so code that only another
# type compiles would pass unseen).
#
# What no object shows, and the rules that keep it out:
# - A call through a pointer: the call has no name. The pointer has to come from somewhere the
#   check sees: taking the address of a road is a road of its own, in platform/ as well (a
#   platform/ function that hands out &::open would open files for anyone); looking a function
#   up by its name at run time (dlsym) is a road.
# - A system call by its number: syscall() is a road, whatever the number; an asm statement in
#   a program source fails.
# - A road inside a library the program calls: its own functions that open a file by a name
#   given to them are roads by their names (QFile, QSettings, QImageWriter and the rest below);
#   a library that opens files of its own accord (Qt's fonts, the usb library) is not the
#   program's code.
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
# does a place listed whose file was compiled but no longer opens a file so, that the list
# stays the truth.

cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/SourceChecks.cmake)

# The roads: a short name, shown in a refusal, and a pattern that the whole demangled name of a
# function opening a file by it matches.
set(qel_roads)
function(qel_road name pattern)
    list(APPEND qel_roads ${name})
    set(qel_roads ${qel_roads} PARENT_SCOPE)
    set(qel_road_${name} "${pattern}" PARENT_SCOPE)
endfunction()

# A name of std::filesystem, with or without the inline namespaces of the library's versions.
set(qel_fs "std::(experimental::)?filesystem::([a-z0-9_]+::)*")

qel_road(open "(__)?(open|open64|openat|openat64)|__(open|open64|openat|openat64)_2|\
open_by_handle_at")
qel_road(creat "creat(64)?")
qel_road(fopen "f(re)?open(64)?")
qel_road(popen "popen")
qel_road(mkstemp "mk(o)?stemps?(64)?")
qel_road(tmpfile "tmpfile(64)?")
# Cuts a file short, or makes it longer, by its name.
qel_road(truncate "truncate(64)?|${qel_fs}resize_file\\(.*")
qel_road(remove "remove|unlink(at)?|${qel_fs}remove(_all)?\\(.*")
qel_road(rename "rename(at2?)?|${qel_fs}rename\\(.*")
# A second name for a file, or a link that a write through it follows.
qel_road(link "(sym)?link(at)?|${qel_fs}create_(hard_link|symlink|directory_symlink)\\(.*")
# A stream made on a name, or opened on one later; made empty or moved, it opens nothing.
qel_road(stream "std::basic_(i|o)?fstream<.*>::(basic_(i|o)?fstream|open)\\((char const\\*|\
wchar_t const\\*|std::(__cxx11::)?basic_string<|std::filesystem::(__cxx11::)?path const).*")
qel_road(filebuf "std::basic_filebuf<.*>::open\\(.*")
qel_road(copy "${qel_fs}copy(_file)?\\(.*")
# A QFile's name given, or a file named copied, renamed (a copy where a rename cannot be
# made), linked, removed or cut by its name.
qel_road(qfile "QFile::(QFile\\(QString const&|setFileName\\(|copy\\(|rename\\(|link\\(|\
remove\\(QString const&|resize\\(QString const&|moveToTrash\\(QString const&).*")
qel_road(qsavefile "QSaveFile::(QSaveFile\\(QString const&|setFileName\\().*")
qel_road(qtemporaryfile "QTemporaryFile::(QTemporaryFile|createNativeFile)\\(.*")
qel_road(qdir "QDir::(remove|rename|removeRecursively)\\(.*")
qel_road(qlockfile "QLockFile::QLockFile\\(.*")
# Every settings object reads and writes a file: the one named, or the application's own.
qel_road(qsettings "QSettings::QSettings\\(.*")
qel_road(qprocess "QProcess::setStandard(Input|Output|Error)File\\(.*")
qel_road(qpdfwriter "QPdfWriter::QPdfWriter\\(QString const&.*")
qel_road(qprinter "QPrinter::setOutputFileName\\(.*")
# A picture or a document written to a file by its name.
qel_road(qwriter "(QImage|QPixmap|QPicture)::save\\(QString const&.*|\
(QImageWriter|QTextDocumentWriter)::(QImageWriter|QTextDocumentWriter|setFileName)\\(\
QString const&.*")
# A picture read from a file by its name.
qel_road(qreader "(QImage|QPixmap|QPicture)::(QImage|QPixmap|load)\\(QString const&.*|\
QIcon::(QIcon\\(QString const&|addFile\\().*|\
(QImageReader|QMovie)::(QImageReader|QMovie|setFileName)\\(QString const&.*")
# The file's type told by reading the file.
qel_road(qmime "QMimeDatabase::mimeTypeForFile\\(.*")
# A file opened for a program about to start, as one of its standard files.
qel_road(spawnopen "posix_spawn_file_actions_addopen")
# A shell's command line run, which opens what it says ("cat > file").
qel_road(system "system")
# Another program started, which opens what its command line says.
qel_road(exec "exec(l|le|lp|v|ve|vp|vpe|veat)|fexecve|posix_spawnp?|\
QProcess::(start|startDetached|startCommand|execute)\\(.*")
# A system call by its number: which one, the check cannot tell.
qel_road(syscall "syscall")
# A function found by its name at run time, whose calls no object shows; a library's file
# opened.
qel_road(dl "dl(v)?sym|dl(m)?open")
# The relocation types of a call (or a jump to a function at the end of another); any other
# relocation of a road takes its address.
set(qel_call_relocations R_X86_64_PLT32 R_386_PLT32 R_AARCH64_CALL26 R_AARCH64_JUMP26)
# A preprocessor test of a macro that the build type sets, or the sanitizers.
set(qel_build_type_test "^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif|elifdef|elifndef)\
([[:space:]]|[(!])(.*[^A-Za-z0-9_])?(NDEBUG|QT_NO_DEBUG|QT_DEBUG|QT_NO_DEBUG_OUTPUT|\
__OPTIMIZE__|__OPTIMIZE_SIZE__|__NO_INLINE__|_FORTIFY_SOURCE|__SANITIZE_ADDRESS__|\
__SANITIZE_THREAD__|__has_feature)([^A-Za-z0-9_]|$)")
set(qel_asm_statement "(^|[^A-Za-z0-9_.])(asm|__asm|__asm__)[[:space:]]*\
((volatile|__volatile__|inline|goto)[[:space:]]*)*\\(")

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
qel_allow(script/ProgramTree.cpp CloseRange syscall "getdents64 on the descriptor folder of \
/proc: a listing read between a fork and an exec, where the library's readdir may not run")
qel_allow(script/ProgramTree.cpp FindMembers syscall "getdents64 on /proc, as above")
# Pictures built into the program, Qt resources: no file of the disk is named.
set(qel_picture "a picture built into the program (\":/pictures/\"), a Qt resource")
qel_allow(app/MainFrame.cpp CMainFrame::CMainFrame qreader "${qel_picture}")
qel_allow(app/ChildFrameObj.cpp CChildFrameObj::CChildFrameObj qreader "${qel_picture}")
qel_allow(app/ChildFrameRprt.cpp CChildFrameRprt::CChildFrameRprt qreader "${qel_picture}")
qel_allow(app/EventLogWindow.cpp CEventLogWindow::CEventLogWindow qreader "${qel_picture}")
qel_allow(app/TipWindow.cpp CTipWindow::CTipWindow qreader "${qel_picture}")
qel_allow(view/ui/CompareObjWindow.cpp CCompareObjWindow::LayOutPicker qreader "${qel_picture}")
# Other programs, started at the user's word; what they open is theirs.
qel_allow(app/ExternalPrograms.cpp StartDetached exec "the programs the settings' Tools \
section names (Tools > Calculator and the like), started and left to run")
qel_allow(app/ExternalPrograms.cpp ExternalPrograms::ComposeMail exec "the mail program, given \
the report to attach; the report's file is the program's own, in its private folder")
qel_allow(script/ProgramTree.cpp RunKeeper exec "the program a script's RUN statement names")
qel_allow(app/main.cpp MessagesWithoutDisplay exec "the program itself, started again with its \
own command line to hand it over to a first that came up meanwhile")
qel_allow(script/ScriptProcess.cpp RunProgramAndWait spawnopen "/dev/null as the standard \
files of a program a script runs without showing it")
qel_allow(link/UsbLibraryLink.cpp CUsbLibraryLink::Load dl "the usb library, libqelusb.so, \
loaded from the program's folder")
qel_allow(link/UsbLibraryLink.cpp BindOne dl "the usb library's entry points, found by their \
names in it: none opens a file")
# Files a script names, removed and renamed by its DELETE and RENAME statements: a name is
# given up or moved, no file is read or written.
qel_allow(script/ScriptControlFlow.cpp CScriptInterpreter::ScriptDelete remove
          "a script's DELETE statement")
qel_allow(script/ScriptControlFlow.cpp MoveWithoutReplacing rename
          "a script's RENAME statement, which never replaces a file")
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
qel_allow(app/RprtDoc.cpp CRprtDoc::~CRprtDoc remove "${qel_report}")
qel_allow(app/RprtDoc.cpp CRprtDoc::OnCloseDocument remove "${qel_report}")
qel_allow(buffer/SwapFile.cpp CSwapFile::Write open
          "the buffers' page files in the program's private folder")
qel_allow(buffer/SwapFile.cpp CSwapFile::Read open "the buffers' page files, as above")
qel_allow(buffer/SwapFile.cpp CSwapFile::Write remove "the buffers' page files, as above")
set(qel_pages "the buffers' page files and the loader's page log, in the program's private \
folder")
qel_allow(buffer/ObjFileRead.cpp CObjFileRead::SavePage remove "${qel_pages}")
qel_allow(buffer/ObjFileRead.cpp CObjFileRead::DropParsedPageFile remove "${qel_pages}")
qel_allow(buffer/ObjFileRead.cpp CObjFileRead::ForgetPages remove "${qel_pages}")
qel_allow(buffer/ObjFileRead.cpp CObjFileRead::DropPages remove "${qel_pages}")
qel_allow(buffer/PageAssembler.cpp CPageAssembler::FlushStaging open "${qel_pages}")
qel_allow(buffer/PageAssembler.cpp CPageAssembler::FlushStaging remove "${qel_pages}")
qel_allow(buffer/PageAssembler.cpp CPageAssembler::~CPageAssembler remove "${qel_pages}")
qel_allow(buffer/PageAssembler.cpp CPageAssembler::Finish remove "${qel_pages}")
qel_allow(tools/qelconv/ConversionSignals.cpp RemoveTemporary remove "a save's new file beside \
its target, removed in the signal handler that ends the conversion before it is whole")
# The running program's socket in the user's runtime folder: bound under a name of its own,
# renamed into place, and removed at the end only while the name still holds it.
set(qel_instance_socket "the single-instance socket in the user's runtime folder")
qel_allow(app/SingleInstance.cpp CSingleInstance::ListenAgain remove "${qel_instance_socket}")
qel_allow(app/SingleInstance.cpp CSingleInstance::ListenAgain rename "${qel_instance_socket}")
qel_allow(app/SingleInstance.cpp CSingleInstance::~CSingleInstance remove "${qel_instance_socket}")
# The emulated programmer's socket, an old one removed before it listens and its own when it
# stops.
qel_allow(usb/EmulatorWire.h WireListen remove "the emulator's socket")
qel_allow(tools/qel-emulator/ServerSocket.cpp CServerSocket::Stop remove "the emulator's socket")
# The save's own new file: made beside its target, renamed over it only once whole.
qel_allow(buffer/ObjFileIo.cpp MakeTemporaryLike open "makes a save's new file beside its \
target (O_EXCL, no link followed); the target is replaced by rename only once the new file is \
whole")
set(qel_save_files "a save's new file beside its target (name.\$QP) and the backup \
(name.BAK): made, renamed into place or removed, never the target written by its name")
qel_allow(buffer/ObjFileIo.cpp CObjFile::Save remove "${qel_save_files}")
qel_allow(buffer/ObjFileIo.cpp MakeBackup remove "${qel_save_files}")
qel_allow(buffer/ObjFileIo.cpp MakeBackup link "${qel_save_files}")
qel_allow(buffer/ObjFileIo.cpp MakeBackup rename "${qel_save_files}")
qel_allow(buffer/ObjFileIo.cpp PutSavedInPlace rename "${qel_save_files}")
qel_allow(buffer/ObjFileIo.cpp PutSavedInPlace remove "${qel_save_files}")
qel_allow(buffer/ObjFile.cpp CObjFile::SaveData remove "the new file a save writes into, \
removed when part of the buffer cannot be read for it")
qel_allow(buffer/ObjFile.cpp CObjFile::SaveFuses remove "the new file a save writes into, as \
above")
qel_allow(buffer/FileOutBuf.cpp CFileOutBuf::Open open "the format writers' output stream by \
name: a save never reaches it so, it hands the writer the new file made beside the target as a \
descriptor; only the format writers' tests open their output by name")
qel_allow(ui/FilePrinting.cpp FilePrinter qprinter "a print to a file goes into the new file \
platform/ made beside the target (MakeReplacementFile), which replaces the target by rename \
only once the PDF is whole")
qel_allow(ui/FilePrinting.cpp PrintKeepingTheOldFile rename "the PDF's new file, renamed over \
the target once whole")
qel_allow(ui/FilePrinting.cpp PrintKeepingTheOldFile remove "the PDF's new file, removed when \
the printer did not make it whole")
# The build tools, which run while Qel is built, on its sources.
qel_allow(tools/qedbuild/main.cpp main stream "a build tool: reads the device list's source")
qel_allow(tools/qedbuild/DeviceSource.cpp CDeviceSource::WriteDatabase stream
          "a build tool: writes the device database")
qel_allow(tools/devdatabuild/main.cpp main stream "a build tool: reads the device data's source")
qel_allow(tools/devdatabuild/DeviceDataSource.cpp CDeviceDataSource::WriteFiles stream
          "a build tool: writes the device data")
qel_allow(tools/xformbuild/main.cpp main stream "a build tool: reads the transforms' source")
set(qel_build_output "a build tool: its output written under a new name and renamed into place")
qel_allow(tools/qedbuild/DeviceSource.cpp CDeviceSource::WriteDatabase remove
          "${qel_build_output}")
qel_allow(tools/qedbuild/DeviceSource.cpp CDeviceSource::WriteDatabase rename
          "${qel_build_output}")
qel_allow(tools/devdatabuild/DeviceDataSource.cpp CDeviceDataSource::WriteFiles remove
          "${qel_build_output}")
qel_allow(tools/devdatabuild/DeviceDataSource.cpp CDeviceDataSource::WriteFiles rename
          "${qel_build_output}")
qel_allow(tools/xformbuild/TransformSource.cpp CTransformSource::WriteFiles remove
          "${qel_build_output}")
qel_allow(tools/xformbuild/TransformSource.cpp CTransformSource::WriteFiles rename
          "${qel_build_output}")

# Sources that a configuration of the build leaves out: the file, the cache option that builds
# it, and why. Expected only when the build tree's cache has the option on.
set(qel_optional_sources)
function(qel_optional_source file option reason)
    list(APPEND qel_optional_sources "${file}|${option}")
    set(qel_optional_sources ${qel_optional_sources} PARENT_SCOPE)
endfunction()

qel_optional_source(app/SanitizerDefaults.cpp QEL_SANITIZE
                    "the sanitizers' default options, in the program built with them")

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

# The function a place is listed by: its qualified name without parameters, template
# arguments, return type or anonymous namespaces; a lambda's is the function that holds it.
function(qel_place_name function out)
    string(REPLACE "(anonymous namespace)::" "" name "${function}")
    string(FIND "${name}" "::{lambda(" lambda)
    if(lambda GREATER -1)
        string(SUBSTRING "${name}" 0 ${lambda} name)
    endif()
    string(REGEX REPLACE "\\[abi:[A-Za-z0-9_]+\\]" "" name "${name}")
    # The operators whose names hold the brackets taken apart below.
    set(operators "()" "<<=" ">>=" "<<" ">>" "<=" ">=" "->" "<" ">")
    set(number 0)
    foreach(operator IN LISTS operators)
        string(REPLACE "operator${operator}" "operator#${number}#" name "${name}")
        math(EXPR number "${number} + 1")
    endforeach()
    while(name MATCHES "<[^<>]*>")
        string(REGEX REPLACE "<[^<>]*>" "" name "${name}")
    endwhile()
    string(FIND "${name}" "(" parameters)
    if(parameters GREATER -1)
        string(SUBSTRING "${name}" 0 ${parameters} name)
    endif()
    string(REGEX REPLACE "^.* " "" name "${name}")
    set(number 0)
    foreach(operator IN LISTS operators)
        string(REPLACE "operator#${number}#" "operator${operator}" name "${name}")
        math(EXPR number "${number} + 1")
    endforeach()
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

set(faults 0)

# ---- What the objects were built from --------------------------------------------------------

# Each object names the source it was compiled from; a batch of sources (a file below the
# build tree) names the sources it includes. Every source of the program's folders must be
# among them: one that no object read holds was not built, and nothing of it was seen.
qel_tool_lines(units "^File: |DW_AT_(name|comp_dir) " ${qel_readelf} --debug-dump=info
               --dwarf-depth=1 ${objects})
set(built)
set(object)
list(GET objects 0 object)
set(unit_name)
set(named_objects)
foreach(line IN LISTS units)
    if(line MATCHES "^File: (.*)$")
        set(object "${CMAKE_MATCH_1}")
        set(unit_name)
    elseif(line MATCHES "DW_AT_name +:( \\([^)]*\\):)? (.*)$" AND NOT unit_name)
        set(unit_name "${CMAKE_MATCH_2}")
    elseif(line MATCHES "DW_AT_comp_dir +:( \\([^)]*\\):)? (.*)$" AND unit_name)
        set(unit "${unit_name}")
        if(NOT IS_ABSOLUTE "${unit}")
            set(unit "${CMAKE_MATCH_2}/${unit}")
        endif()
        list(APPEND named_objects "${object}")
        file(RELATIVE_PATH name ${QEL_SOURCE_DIR} "${unit}")
        string(FIND "${unit}" "${QEL_BUILD_DIR}/" in_build)
        if(NOT name MATCHES "^\\.\\./" AND NOT in_build EQUAL 0)
            list(APPEND built "${name}")
        elseif(EXISTS "${unit}")
            # A batch: the sources it includes, by their paths.
            file(STRINGS "${unit}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
            get_filename_component(unit_folder "${unit}" DIRECTORY)
            foreach(include IN LISTS includes)
                string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${include}")
                if(NOT IS_ABSOLUTE "${included}")
                    set(included "${unit_folder}/${included}")
                endif()
                file(RELATIVE_PATH name ${QEL_SOURCE_DIR} "${included}")
                if(NOT name MATCHES "^\\.\\./")
                    list(APPEND built "${name}")
                endif()
            endforeach()
        endif()
        set(unit_name)
    endif()
endforeach()
foreach(object IN LISTS objects)
    if(NOT object IN_LIST named_objects)
        message(FATAL_ERROR "${object} holds no line information (it names no source): the \
check reads the lines of a build made with them (the Debug build)")
    endif()
endforeach()
list(REMOVE_DUPLICATES built)

# The sources of the program's folders, but those a configuration of this build leaves out.
qel_program_sources(${QEL_SOURCE_DIR} "tests;bench" sources)
list(FILTER sources INCLUDE REGEX "\\.(c|cc|cpp|cxx)$")
set(left_out)
if(EXISTS ${QEL_BUILD_DIR}/CMakeCache.txt)
    foreach(optional IN LISTS qel_optional_sources)
        string(REPLACE "|" ";" parts "${optional}")
        list(GET parts 0 file)
        list(GET parts 1 option)
        file(STRINGS ${QEL_BUILD_DIR}/CMakeCache.txt on REGEX "^${option}:BOOL=(ON|TRUE|1|YES)$")
        if(NOT on)
            list(APPEND left_out ${file})
        endif()
    endforeach()
endif()
set(missing)
foreach(source IN LISTS sources)
    file(RELATIVE_PATH name ${QEL_SOURCE_DIR} "${source}")
    if(NOT name IN_LIST built AND NOT name IN_LIST left_out)
        list(APPEND missing ${name})
    endif()
endforeach()
foreach(name IN LISTS missing)
    message(SEND_ERROR "${name} was compiled into no object below ${QEL_BUILD_DIR}: its object \
was not built, so nothing of it was read")
    math(EXPR faults "${faults} + 1")
endforeach()

# ---- What only the sources show --------------------------------------------------------------

# Code that the build type decides, and system calls the compiler does not see as calls.
qel_program_sources(${QEL_SOURCE_DIR} "tests;bench" texts)
foreach(rule build_type asm)
    if(NOT texts)
        break()
    endif()
    if(rule STREQUAL "build_type")
        set(pattern "${qel_build_type_test}")
        set(why "compiles code by the build type: only the Debug build is read, and a road in \
code that another type compiles would pass unseen")
    else()
        set(pattern "${qel_asm_statement}")
        set(why "holds an asm statement, which may make a system call that no object shows")
    endif()
    execute_process(COMMAND ${qel_grep} -n -H -E "${pattern}" ${texts}
                    OUTPUT_VARIABLE found ERROR_VARIABLE error RESULT_VARIABLE result)
    if(result GREATER 1)
        message(FATAL_ERROR "grep failed: ${error}")
    endif()
    string(REPLACE ";" "<semicolon>" found "${found}")
    string(REPLACE "\n" ";" found "${found}")
    foreach(line IN LISTS found)
        if(line MATCHES "^([^:]+):([0-9]+):")
            file(RELATIVE_PATH name ${QEL_SOURCE_DIR} "${CMAKE_MATCH_1}")
            message(SEND_ERROR "${name}:${CMAKE_MATCH_2} ${why}")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
endforeach()

# ---- The roads -------------------------------------------------------------------------------

# The objects that call a road at all, and the names they call it by. Each object's names of
# roads are kept by its number and the name's hash: road_<object>_<hash> is the road.
set(every_road)
foreach(road IN LISTS qel_roads)
    list(APPEND every_road "${qel_road_${road}}")
endforeach()
list(JOIN every_road "|" every_road)
qel_tool_lines(undefined "\\.o: +U (${every_road})$" ${qel_nm} -u -C -A ${objects})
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
    # Each call: its object, its section, its offset there, the name called, and whether it is
    # a call or takes the address.
    set(sections)
    foreach(record IN LISTS records)
        if(record MATCHES "^(.*): +file format ")
            list(FIND objects "${CMAKE_MATCH_1}" index)
        elseif(record MATCHES "^RELOCATION RECORDS FOR \\[(.*)\\]:")
            set(section "${CMAKE_MATCH_1}")
        elseif(record MATCHES "^([0-9a-f]+) (R_[A-Z0-9_]+) +(.*)$")
            set(offset ${CMAKE_MATCH_1})
            set(type ${CMAKE_MATCH_2})
            string(REGEX REPLACE "[-+]0x[0-9a-f]+$" "" symbol "${CMAKE_MATCH_3}")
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
            if(type IN_LIST qel_call_relocations)
                list(APPEND kinds_${id} call)
            else()
                list(APPEND kinds_${id} address)
            endif()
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
            list(GET keys_${id} ${call} key)
            list(GET kinds_${id} ${call} kind)
            set(road ${road_${index}_${key}})
            if(name MATCHES "^(tests|bench)/" OR
               (kind STREQUAL "call" AND name MATCHES "^platform/"))
                continue()
            endif()
            qel_place_name("${function}" place)
            if(kind STREQUAL "call" AND "${name}|${place}|${road}" IN_LIST qel_allowed)
                list(APPEND used "${name}|${place}|${road}")
                continue()
            endif()
            string(MD5 site "${name}:${line}:${place}:${key}:${kind}")
            if(site IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${site})
            string(REPLACE "<semicolon>" ";" shown "${symbol_${key}}")
            if(kind STREQUAL "call")
                message(SEND_ERROR "${name}:${line} (${place}) opens a file by a road of its \
own (${road}): ${shown}")
            else()
                message(SEND_ERROR "${name}:${line} (${place}) takes the address of a road \
(${road}), which any code could then call unseen: ${shown}")
            endif()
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
    endforeach()
    foreach(id IN LISTS sections)
        unset(section_${id})
        unset(offsets_${id})
        unset(keys_${id})
        unset(kinds_${id})
    endforeach()
    if(NOT names)
        break()
    endif()
endforeach()

if(calls EQUAL 0)
    message(FATAL_ERROR "no call of a function that opens a file is placed in ${QEL_SOURCE_DIR}, \
not even platform/'s: the objects below ${QEL_BUILD_DIR} are not built from this tree")
endif()
# A place listed whose file was compiled but no longer opens a file so; one whose file was not
# built is told above.
foreach(place IN LISTS qel_allowed)
    string(REPLACE "|" ";" parts "${place}")
    list(GET parts 0 file)
    list(GET parts 1 function)
    list(GET parts 2 road)
    if(file IN_LIST built AND NOT place IN_LIST used)
        message(SEND_ERROR "${file} (${function}) is allowed to open files by ${road} but no \
longer does: take it off the list in CheckFileRoads.cmake")
        math(EXPR faults "${faults} + 1")
    endif()
endforeach()
if(faults GREATER 0)
    message(FATAL_ERROR "${faults} faults of the file roads: read a user's file with \
ReadRegularFile or OpenRegularFile, copy it with CopyRegularFile, write it with \
WriteFileReplacing (platform/FileUtil.h); a file that is not a user's is listed with its reason; \
every source must be built, in code that does not depend on the build type")
endif()
message(STATUS "${object_count} objects of ${QEL_BUILD_DIR}, built from every source of the \
program, open no file outside platform/ but where listed (${calls} calls placed)")
