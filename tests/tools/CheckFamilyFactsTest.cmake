# The family-facts check on small trees: each case plants one line in one file, and the check
# must refuse it naming the file and its line, or accept it. The trees' families are Vireo,
# Halcyon and Osprey, numbered 1 to 3, so that the check is seen to read them from the enum.
# Run as
#   cmake -DCHECKER=<CheckFamilyFacts.cmake> -DWORK_DIR=<scratch folder> -P CheckFamilyFactsTest.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT CHECKER OR NOT WORK_DIR)
    message(FATAL_ERROR "CHECKER and WORK_DIR must be set")
endif()

set(failures 0)

set(enum "#pragma once
enum ControllerFamily : int {
    FAMILY_NONE = 0,
    FAMILY_VIREO = 1,
    FAMILY_HALCYON = 2,
    FAMILY_OSPREY = 3,
};
")

# Writes a tree of the family enum, a file of no comparison in a program folder, and the one
# planted file (its path, then its line below a first line), and runs the check on it. A
# refusal must name the file and line 2.
function(run_case name file line expected)
    set(tree ${WORK_DIR}/${name})
    file(REMOVE_RECURSE ${tree})
    file(WRITE ${tree}/platform/ShellState.h "${enum}")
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
    elseif(NOT output MATCHES "${file}:2 compares a family number")
        message(SEND_ERROR "${name}: the refusal does not name ${file}:2: ${output}")
        math(EXPR failures "${failures} + 1")
    endif()
    set(failures ${failures} PARENT_SCOPE)
endfunction()

# A family's name beside a comparison, either way round, or as a case label; anywhere but the
# free places, an allowed file's other lines included.
run_case(equal app/Frame.cpp "if (Shell().family == FAMILY_VIREO)" refuse)
run_case(unequal_left link/Status.cpp "return FAMILY_HALCYON != m_family;" refuse)
run_case(tight script/Run.cpp "bool v = family==FAMILY_VIREO;" refuse)
run_case(case_label controllers/Report.cpp "    case FAMILY_OSPREY: return 2;" refuse)
run_case(relational buffer/Docs.cpp "if (family <= FAMILY_OSPREY)" refuse)
run_case(in_window controllers/ui/SettingsWindow.cpp
         "const bool vireo = m_model.GetFamily() == FAMILY_VIREO;" refuse)
run_case(nested_folder view/ui/deep/Pane.cpp "if (f != FAMILY_HALCYON) return;" refuse)
run_case(specials_by_name specials/Dlg.cpp "if (programmerFamily == FAMILY_VIREO)" refuse)
run_case(family_file_elsewhere devices/VireoList.cpp "if (family == FAMILY_VIREO)" refuse)
run_case(shared_controller controllers/HostCtrl.cpp "if (m_traits.family == FAMILY_HALCYON)"
         refuse)
run_case(allowed_file_other_line devices/DeviceChecksum.cpp "if (Shell().family == FAMILY_VIREO)"
         refuse)

# A family's number compared with what is named a family; a bound of the numbers.
run_case(number_member link/HostProtStatus.cpp "return m_family != 2 && m_owner;" refuse)
run_case(number_shell app/Tools.cpp "if (Shell().family == 1)" refuse)
run_case(number_call app/Bar.cpp "const bool ram = GetModelFamily(model) == 2;" refuse)
run_case(number_left script/Log.cpp "if (3 == controller.ScriptFamily())" refuse)
run_case(number_bound buffer/Services.cpp "if (family >= 1 && family <= 3)" refuse)
run_case(number_count buffer/Table.cpp "return family < 4 ? table[family] : nullptr;" refuse)

# No comparison: FAMILY_NONE, an assignment, an argument, a row's field, a comment, another
# number, another enum.
run_case(none app/Frame.cpp "if (Shell().family == FAMILY_NONE)" pass)
run_case(number_none app/Frame.cpp "if (family != 0 && family != 50)" pass)
run_case(assignment app/Frame.cpp "Shell().family = FAMILY_VIREO;" pass)
run_case(argument app/Tools.cpp "Use(GetFamilyDevice(FAMILY_VIREO));" pass)
run_case(row_field app/Bar.cpp "const bool ram = FamilyRow(Shell().family).ramBuffer;" pass)
run_case(comment app/Bar.cpp "Run(); // once Shell().family == FAMILY_VIREO, the Vireo's" pass)
run_case(device_family devices/Sum.cpp "if (info.Family == 40 && variant == 1)" pass)
run_case(column specials/Defaults.cpp "if (column == COLUMN_VIREO && family == 43)" pass)
run_case(template app/Table.cpp "std::array<int, FAMILY_OSPREY> rows;" pass)
run_case(shift app/Log.cpp "out << FAMILY_HALCYON;" pass)
run_case(arrow app/Log.cpp "return row->family;" pass)

# The free places: the rows, a family's own files (by the enum's names), the test supports, a
# build tree; special-function family numbers in specials/.
run_case(platform platform/Rows.cpp "if (family == FAMILY_VIREO)" pass)
run_case(own_file controllers/VireoCtrl.cpp "if (GetFamily() == FAMILY_VIREO)" pass)
run_case(own_file_new_family controllers/OspreyRead.cpp "    case FAMILY_OSPREY: break;" pass)
run_case(own_window controllers/ui/HalcyonRam.cpp "if (m_family != 2)" pass)
run_case(emulator emulator/Chip.cpp "if (m_family == FAMILY_HALCYON)" pass)
run_case(tool tools/server/Main.cpp "if (family == FAMILY_VIREO)" pass)
run_case(test tests/app/FrameTest.cpp "EXPECT_TRUE(Shell().family == FAMILY_VIREO);" pass)
run_case(bench bench/Cycle.cpp "if (Shell().family == FAMILY_VIREO)" pass)
run_case(special_family specials/SectorLocks.cpp "m_unit = family == 2 ? 2 : 1;" pass)

# The allowed places, as they stand.
# The controllers' registries were bounded by hand; they are bounded by the rows now.
run_case(former_controller app/MainFrame.cpp "    case FAMILY_HALCYON: return &m_halcyon;" refuse)
run_case(former_registry buffer/DocServices.cpp "    if (family >= 1 && family <= 4)" refuse)
run_case(allowed_device_record devices/DeviceChecksum.cpp
         "if (device.family >= 1 && device.family <= 50 && Masks(device))" pass)

# A build tree below the source tree is not read.
set(tree ${WORK_DIR}/build_tree)
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/platform/ShellState.h "${enum}")
file(WRITE ${tree}/buffer/Plain.cpp "int Plain() { return 0; }\n")
file(WRITE ${tree}/out/debug/CMakeCache.txt "")
file(WRITE ${tree}/out/debug/Generated.cpp "bool v = family == FAMILY_VIREO;\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DQEL_SOURCE_DIR=${tree} -P ${CHECKER}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(SEND_ERROR "build_tree: a build tree's file was read: ${output}")
    math(EXPR failures "${failures} + 1")
endif()

# A tree without the family enum has nothing to check against: refused.
set(tree ${WORK_DIR}/no_enum)
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/buffer/Plain.cpp "int Plain() { return 0; }\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DQEL_SOURCE_DIR=${tree} -P ${CHECKER}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(SEND_ERROR "no_enum: a tree without family numbers was accepted")
    math(EXPR failures "${failures} + 1")
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} cases of the family-facts check went wrong")
endif()
message(STATUS "the family-facts check refuses and accepts as it should")
