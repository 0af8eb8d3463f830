# Batched compilation (QEL_UNITY in the top CMakeLists.txt). A file whose private names (an
# anonymous namespace's constants and helpers, a test's case table) clash with those of a
# neighbour in its batch is compiled on its own; a clash shows as a redefinition error.
set(qel_unity_alone
    app/MainFrame.cpp
    app/TipDlg.cpp
    buffer/FileDefaultsDlg.cpp
    buffer/FileExtDlg.cpp
    buffer/FormatLists.cpp
    controllers/HostProgrammerCtrl.cpp
    controllers/SerialNumDlg.cpp
    controllers/VireoCtrl.cpp
    controllers/VireoProgram.cpp
    controllers/ui/QtHalcyonWindows.cpp
    controllers/ui/QtSerialWindows.cpp
    emulator/EmulatorSettings.cpp
    formats/I286FileWrite.cpp
    formats/I86FileRead.cpp
    formats/MithexFileWrite.cpp
    formats/PofFileWrite.cpp
    formats/XsvfFileWrite.cpp
    jtag/JamPlayerFlow.cpp
    jtag/JamPlayerStapl.cpp
    jtag/ui/QtPlayJamWindows.cpp
    specials/SectorLockDlg.cpp
    specials/SectorTables.cpp
    specials/Special15Dlg.cpp
    specials/Special23Dlg.cpp
    specials/Special27Dlg.cpp
    specials/Special28Dlg.cpp
    specials/Special40Dlg.cpp
    specials/Special42Dlg.cpp
    specials/Special9Dlg.cpp
    specials/StatusSpecialDlg.cpp
    tests/buffer/FileExtensionsTest.cpp
    tests/buffer/ObjFileReadTest.cpp
    tests/buffer/PageAssemblerTest.cpp
    tests/controllers/FuseDialogTest.cpp
    tests/controllers/GarnetProgramTest.cpp
    tests/controllers/HalcyonOperationsTest.cpp
    tests/controllers/HalcyonRamTest.cpp
    tests/controllers/HalcyonSpecialsTest.cpp
    tests/controllers/OperationFrameTest.cpp
    tests/controllers/PelicanServedTest.cpp
    tests/controllers/PelicanTest.cpp
    tests/controllers/ReportVerdictTest.cpp
    tests/controllers/SectorLockDialogTest.cpp
    tests/controllers/VireoJtagTest.cpp
    tests/controllers/VireoOperationsTest.cpp
    tests/controllers/VireoProgramTest.cpp
    tests/devices/DeviceTestSupport.cpp
    tests/devices/DeviceTypeScanTest.cpp
    tests/devices/RangeCursorTest.cpp
    tests/devices/XformsTest.cpp
    tests/formats/IntelObjectTest.cpp
    tests/formats/ListingTest.cpp
    tests/formats/M34280HexTest.cpp
    tests/formats/MhexReadTest.cpp
    tests/formats/PofFileTest.cpp
    tests/formats/RecognitionTest.cpp
    tests/formats/SrecordInteropTest.cpp
    tests/formats/TexTagTest.cpp
    tests/jtag/JamExpressionTest.cpp
    tests/jtag/JamStatusTest.cpp
    tests/script/HalcyonStatementsTest.cpp
    tests/script/ScriptControlFlowTest.cpp
    tests/script/StatementOperandsTest.cpp
    tests/script/VireoStatementsTest.cpp
    tests/tools/QelConvProcessTest.cpp
    tests/ui/EndingWindowsTest.cpp
    tests/usb/EmulatorProgramTest.cpp
    tests/usb/ExpiredReadTest.cpp
    tests/usb/PortOverUsbTest.cpp
    view/ObjViewModel.cpp
    view/ui/GotoAddrWindow.cpp)

# Source properties belong to the folder that made the target: set them in every folder.
function(qel_unity_collect_folders dir out)
    set(folders ${dir})
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        qel_unity_collect_folders(${child} below)
        list(APPEND folders ${below})
    endforeach()
    set(${out} ${folders} PARENT_SCOPE)
endfunction()

function(qel_unity_finish)
    if(NOT QEL_UNITY)
        return()
    endif()
    qel_unity_collect_folders(${PROJECT_SOURCE_DIR} folders)
    list(TRANSFORM qel_unity_alone PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE paths)
    set_source_files_properties(${paths} DIRECTORY ${folders}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
