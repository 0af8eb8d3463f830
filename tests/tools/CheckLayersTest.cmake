# The layers check on small trees: each case plants one include, and the check must refuse it
# naming the file and the header, or accept it. Run as
#   cmake -DCHECKER=<CheckLayers.cmake> -DWORK_DIR=<scratch folder> -P CheckLayersTest.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT CHECKER OR NOT WORK_DIR)
    message(FATAL_ERROR "CHECKER and WORK_DIR must be set")
endif()

set(failures 0)

# Writes a tree holding a header in each folder a case may name, plus the one planted file
# (its path, then its include line), and runs the check on it. The refusal expected names the
# header after "includes" (a layer above) or "reaches" (a window's bytes by a road of their
# own); controllers/Ctrl.h holds header_line, when given.
function(check_tree name file line expected refusal header_line)
    set(tree ${WORK_DIR}/${name})
    file(REMOVE_RECURSE ${tree})
    foreach(header platform/Base.h buffer/ObjFile.h buffer/ObjDoc.h buffer/BufferBytes.h
                   buffer/FileCompare.h buffer/ObjFileRead.h controllers/OperationFrame.h
                   script/Run.h ui/Shared.h app/MainFrame.h emulator/Chip.h specials/Tables.h
                   link/Port.h tools/server/Console.h buffer/ui/Dlg.h)
        file(WRITE ${tree}/${header} "#pragma once\n")
    endforeach()
    file(WRITE ${tree}/controllers/Ctrl.h "#pragma once\n${header_line}\n")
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
    elseif(NOT output MATCHES "${file} ${refusal}")
        message(SEND_ERROR "${name}: the refusal does not name ${expected}: ${output}")
        math(EXPR failures "${failures} + 1")
    endif()
    set(failures ${failures} PARENT_SCOPE)
endfunction()

# An include of a layer above the file's own.
function(run_case name file line expected)
    check_tree(${name} ${file} "${line}" ${expected}
               "includes ${expected}, a layer above its own" "")
    set(failures ${failures} PARENT_SCOPE)
endfunction()

# Includes that run up a layer, in every form the compiler takes.
run_case(quoted buffer/Obj.cpp "#include \"controllers/Ctrl.h\"" controllers/Ctrl.h)
run_case(parent buffer/Obj.cpp "#include \"../controllers/Ctrl.h\"" controllers/Ctrl.h)
run_case(parent_of_missing buffer/Obj.cpp "#include \"../script/Missing.h\"" script/Missing.h)
run_case(dot_parent buffer/Obj.cpp "#include \"./../controllers/Ctrl.h\"" controllers/Ctrl.h)
run_case(angle buffer/Obj.cpp "#include <controllers/Ctrl.h>" controllers/Ctrl.h)
run_case(spaced buffer/Obj.cpp "  #  include   <script/Run.h>" script/Run.h)
run_case(own_ui buffer/Obj.cpp "#include \"ui/Dlg.h\"" buffer/ui/Dlg.h)
run_case(core_reaches_emulator controllers/Ctrl.cpp "#include \"emulator/Chip.h\"" emulator/Chip.h)
run_case(core_reaches_tool script/Run.cpp "#include <tools/server/Console.h>" tools/server/Console.h)
run_case(emulator_reaches_controller emulator/Chip.cpp "#include \"../controllers/Ctrl.h\""
         controllers/Ctrl.h)
run_case(emulator_reaches_window emulator/Chip.cpp "#include <app/MainFrame.h>" app/MainFrame.h)
run_case(emulator_reaches_tool emulator/Chip.cpp "#include \"tools/server/Console.h\""
         tools/server/Console.h)
run_case(window_reaches_emulator buffer/ui/Dlg.cpp "#include \"emulator/Chip.h\"" emulator/Chip.h)
run_case(app_reaches_tool app/Main.cpp "#include <tools/server/Console.h>" tools/server/Console.h)
run_case(tool_reaches_window tools/server/Console.cpp "#include \"ui/Shared.h\"" ui/Shared.h)
run_case(tool_reaches_app tools/server/Console.cpp "#include \"../../app/MainFrame.h\""
         app/MainFrame.h)

# Includes of the own layer and those below, however written.
run_case(below buffer/Obj.cpp "#include \"platform/Base.h\"" pass)
run_case(below_parent controllers/Ctrl.cpp "#include \"../buffer/ObjFile.h\"" pass)
run_case(below_angle script/Run.cpp "#include <controllers/Ctrl.h>" pass)
run_case(sibling buffer/Obj.cpp "#include \"ObjFile.h\"" pass)
run_case(system buffer/Obj.cpp "#include <sys/types.h>" pass)
run_case(window_reaches_core buffer/ui/Dlg.cpp "#include \"../../script/Run.h\"" pass)
run_case(emulator_own emulator/Job.cpp "#include \"emulator/Chip.h\"" pass)
run_case(emulator_below emulator/Job.cpp "#include <specials/Tables.h>" pass)
run_case(emulator_link emulator/Job.cpp "#include \"../link/Port.h\"" pass)
run_case(tool_core tools/server/Main.cpp "#include \"controllers/Ctrl.h\"" pass)
run_case(tool_emulator tools/server/Main.cpp "#include <emulator/Chip.h>" pass)
run_case(tool_own tools/server/Main.cpp "#include \"Console.h\"" pass)

# A window's bytes: the controllers and the special functions reach them only through the
# operation frame. The planted file includes a line; controllers/Ctrl.h holds a line of its own.
function(run_bytes_case name file line header_line expected)
    check_tree(${name} ${file} "${line}" ${expected}
               "reaches ${expected}: a window's bytes are taken through" "${header_line}")
    set(failures ${failures} PARENT_SCOPE)
endfunction()

run_bytes_case(controller_takes_document controllers/Read.cpp "#include \"buffer/ObjDoc.h\"" ""
               buffer/ObjDoc.h)
run_bytes_case(special_reads_pages specials/Dlg.cpp "#include <buffer/BufferBytes.h>" ""
               buffer/BufferBytes.h)
run_bytes_case(controller_compares controllers/Read.cpp "#include \"../buffer/FileCompare.h\"" ""
               buffer/FileCompare.h)
run_bytes_case(through_a_header controllers/Read.cpp "#include \"controllers/Ctrl.h\""
               "#include \"buffer/ObjDoc.h\"" buffer/ObjDoc.h)
run_bytes_case(header_itself controllers/Ctrl.cpp "#include \"Ctrl.h\""
               "#include \"../buffer/BufferBytes.h\"" buffer/BufferBytes.h)
run_bytes_case(the_frame_itself controllers/OperationFrame.cpp "#include \"buffer/ObjDoc.h\"" ""
               pass)
run_bytes_case(a_new_window controllers/Read.cpp "#include \"buffer/ObjFile.h\"" "" pass)
run_bytes_case(a_window_of_the_view buffer/ui/Dlg.cpp "#include \"buffer/ObjDoc.h\"" "" pass)
run_bytes_case(a_controller_window controllers/ui/Dlg.cpp "#include \"../../buffer/ObjDoc.h\""
               "" pass)
# The widget that draws and prints an object window, and the printing, read no buffer at all.
run_bytes_case(printing_view view/ObjView.cpp "#include \"buffer/ObjFile.h\"" "" buffer/ObjFile.h)
run_bytes_case(printing_view_header view/ObjView.h "#include \"../controllers/Ctrl.h\""
               "#include <buffer/ObjFileRead.h>" buffer/ObjFileRead.h)
run_bytes_case(printing ui/FilePrinting.cpp "#include \"buffer/BufferBytes.h\"" ""
               buffer/BufferBytes.h)
run_bytes_case(view_model view/ObjViewModel.cpp "#include \"buffer/ObjDoc.h\"" "" pass)

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} cases of the layers check went wrong")
endif()
message(STATUS "the layers check refuses and accepts as it should")
