# The file-roads check on small trees: each case plants one line in one file, and the check must
# refuse it naming the file, its line and the road, or accept it. Run as
#   cmake -DCHECKER=<CheckFileRoads.cmake> -DWORK_DIR=<scratch folder> -P CheckFileRoadsTest.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT CHECKER OR NOT WORK_DIR)
    message(FATAL_ERROR "CHECKER and WORK_DIR must be set")
endif()

set(failures 0)

# Writes a tree of a plain program file and the one planted file (its path, then its line
# below a first line), and runs the check on it. A refusal must name the file, line 2 and the
# road expected.
function(run_case name file line expected)
    set(tree ${WORK_DIR}/${name})
    file(REMOVE_RECURSE ${tree})
    file(WRITE ${tree}/buffer/Plain.cpp "int Plain() { return 0; }\n")
    file(WRITE ${tree}/${file} "// planted\n${line}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DQEL_SOURCE_DIR=${tree} -P ${CHECKER}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
    if(expected STREQUAL "pass")
        if(NOT result EQUAL 0)
            message(SEND_ERROR "${name}: ${file} with ${line} was refused: ${output}")
            math(EXPR failures "${failures} + 1")
        endif()
    elseif(result EQUAL 0)
        message(SEND_ERROR "${name}: ${file} with ${line} was accepted")
        math(EXPR failures "${failures} + 1")
    elseif(NOT output MATCHES "${file}:2 opens a file by a road of its own \\(${expected}\\)")
        message(SEND_ERROR "${name}: the refusal does not name ${file}:2 and ${expected}: \
${output}")
        math(EXPR failures "${failures} + 1")
    endif()
    set(failures ${failures} PARENT_SCOPE)
endfunction()

# Every road, anywhere in the program and its tools.
run_case(fopen app/Report.cpp "std::FILE* f = std::fopen(path.c_str(), \"rb\");" fopen)
run_case(freopen view/Log.cpp "freopen(path, \"w\", stderr);" fopen)
run_case(ifstream controllers/Sno.cpp "std::ifstream in(path, std::ios::binary);" stream)
run_case(ofstream_window controllers/ui/SnoWindow.cpp "std::ofstream(path) << text;" stream)
run_case(fstream_member script/Run.h "    std::fstream m_file;" stream)
run_case(bare_stream specials/Tables.cpp "ifstream in(name);" stream)
run_case(qfile_path app/Open.cpp "QFile file(QString::fromStdString(path));" qfile)
run_case(qfile_later view/Print.cpp "QFile file;" qfile)
run_case(qsavefile app/Save.cpp "QSaveFile out(name);" qfile)
run_case(qfile_made ui/Icons.cpp "auto file = std::make_unique<QFile>(name);" qfile)
run_case(qfile_copy app/Send.cpp "QFile::copy(from, to);" qfile)
run_case(system_open link/Port.cpp "const int fd = ::open(path.c_str(), O_RDONLY);" open)
run_case(openat buffer/Dir.cpp "int fd = openat(folder, name, O_RDONLY);" open)
run_case(creat devices/Out.cpp "int fd = creat(name, 0644);" open)
run_case(copy_file app/FileCommands.cpp
         "std::filesystem::copy_file(report->GetTempPath(), attachment, options, error);" copy)
run_case(fs_copy jtag/Player.cpp "fs::copy(from, to);" copy)
run_case(tool tools/qelconv/Main.cpp "std::ifstream in(argv[1]);" stream)
run_case(emulator emulator/Chip.cpp "std::FILE* f = fopen(name, \"rb\");" fopen)
# A file allowed one road for its own file is refused another: the report copied a user's
# file in by copy_file beside its temporary file's streams.
run_case(allowed_file_other_road app/RprtDoc.cpp
         "std::filesystem::copy_file(path, m_tempPath, options, error);" copy)

# No road: a stream of the checked reader, a member named open, a resource, a question that
# opens nothing, a comment, an include, a name that ends in open.
run_case(checked_stream devices/Database.cpp "m_stream.open(GetPath());" pass)
run_case(member_open tools/server/Socket.cpp "while (open()) {" pass)
run_case(resource app/Topics.cpp "QFile file(\":/help/contexts.txt\");" pass)
run_case(exists ui/Icons.cpp "return QFile::exists(name);" pass)
run_case(comment app/Save.cpp "Write(); // never std::ifstream(path) here" pass)
run_case(include app/Save.cpp "#include <fstream>" pass)
run_case(reopen app/Doc.cpp "if (CanReopen(path)) Reopen(path);" pass)
run_case(copy_word buffer/Edit.cpp "CopyBlock(from, to); std::copy(a, b, c);" pass)

# The free places: the road itself, the tests, the benchmarks.
run_case(platform platform/FileUtil.cpp "const int fd = ::open(path.c_str(), O_RDONLY);" pass)
run_case(test tests/app/ReportTest.cpp "std::ifstream in(path);" pass)
run_case(bench bench/Load.cpp "std::FILE* f = std::fopen(name, \"rb\");" pass)

# The places allowed, as they stand.
run_case(allowed_about app/AboutDlg.cpp "std::ifstream release(kOsRelease);" pass)
run_case(allowed_save buffer/ObjFileIo.cpp "const int fd = ::open(temporary.c_str(), flags);"
         pass)

# A place allowed that no longer opens a file so is refused, that the list stays the truth.
set(tree ${WORK_DIR}/stale)
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/app/AboutDlg.cpp "std::string Release() { return {}; }\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DQEL_SOURCE_DIR=${tree} -P ${CHECKER}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
if(result EQUAL 0 OR NOT output MATCHES "app/AboutDlg.cpp is allowed to open files by stream but")
    message(SEND_ERROR "stale: an allowed place that opens nothing was accepted: ${output}")
    math(EXPR failures "${failures} + 1")
endif()

# A build tree below the source tree is not read.
set(tree ${WORK_DIR}/build_tree)
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/buffer/Plain.cpp "int Plain() { return 0; }\n")
file(WRITE ${tree}/out/debug/CMakeCache.txt "")
file(WRITE ${tree}/out/debug/Generated.cpp "std::ifstream in(path);\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DQEL_SOURCE_DIR=${tree} -P ${CHECKER}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(SEND_ERROR "build_tree: a build tree's file was read: ${output}")
    math(EXPR failures "${failures} + 1")
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} cases of the file-roads check went wrong")
endif()
message(STATUS "the file-roads check refuses and accepts as it should")
