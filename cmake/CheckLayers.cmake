# Fails when a file includes a header of a layer above its own, so that each layer builds and
# tests without the ones over it. Run as
#   cmake -DQEL_SOURCE_DIR=<source tree> -P CheckLayers.cmake
#
# The layers, low to high, as the libraries link: platform; the usb library (its headers
# only: the port object talks to it through them); the link with the host protocol; the JTAG
# players, which the link drives and the JAM reader uses; the object buffer with its formats;
# the device database; the special functions; the controllers; the script language; then the
# Qt folders, which no core file may reach: the parts every window shares (ui/), the windows of
# each subsystem (every */ui/) with the object view (view/), and the main window (app/), which
# alone sees them all.

cmake_minimum_required(VERSION 3.25)

set(qel_layers platform usb link jtag "buffer formats" devices specials controllers script)
set(qel_shared_ui_rank 100)
set(qel_windows_rank 101)
set(qel_app_rank 102)

function(qel_layer_rank path out)
    # A header's layer from its path relative to the tree: "<folder>/..." or "<folder>/ui/...".
    set(rank -1)
    if(path MATCHES "^ui/")
        set(rank ${qel_shared_ui_rank})
    elseif(path MATCHES "^app/")
        set(rank ${qel_app_rank})
    elseif(path MATCHES "^[^/]+/ui/" OR path MATCHES "^view/")
        set(rank ${qel_windows_rank})
    elseif(path MATCHES "^([^/]+)/")
        set(folder ${CMAKE_MATCH_1})
        set(index 0)
        foreach(layer IN LISTS qel_layers)
            string(REPLACE " " ";" members "${layer}")
            if(folder IN_LIST members)
                set(rank ${index})
            endif()
            math(EXPR index "${index} + 1")
        endforeach()
    endif()
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

if(NOT QEL_SOURCE_DIR)
    message(FATAL_ERROR "QEL_SOURCE_DIR is not set")
endif()

# Every folder of the program: the core layers' own and their ui/, the shared parts, the view.
# app/ is the top: nothing is above it to reach.
set(qel_folders ui view view/ui)
foreach(layer IN LISTS qel_layers)
    string(REPLACE " " ";" members "${layer}")
    foreach(folder IN LISTS members)
        list(APPEND qel_folders ${folder} ${folder}/ui)
    endforeach()
endforeach()

set(faults 0)
set(checked 0)
foreach(folder IN LISTS qel_folders)
    file(GLOB files ${QEL_SOURCE_DIR}/${folder}/*.h ${QEL_SOURCE_DIR}/${folder}/*.cpp)
    foreach(file IN LISTS files)
        file(RELATIVE_PATH name ${QEL_SOURCE_DIR} ${file})
        qel_layer_rank(${name} own)
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
            qel_layer_rank(${header} rank)
            if(rank GREATER own)
                message(SEND_ERROR "${name} includes ${header}, a layer above its own")
                math(EXPR faults "${faults} + 1")
            endif()
        endforeach()
        math(EXPR checked "${checked} + 1")
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no source files found below ${QEL_SOURCE_DIR}")
endif()
if(faults GREATER 0)
    message(FATAL_ERROR "${faults} includes reach a layer above their own")
endif()
message(STATUS "${checked} files include only their own layer and those below it")
