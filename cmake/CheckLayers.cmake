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
#
# Beside them stand the test supports, which no program file may reach: the programmer
# emulator (emulator/), which plays the device side with the facts of the layers up to the
# special functions and sees no host-side controller, and the tools (tools/, each in its own
# folder), which may use any core layer and the emulator but no window.
#
# Every include form is seen: "folder/file.h" and <folder/file.h> from the top of the tree,
# a path relative to the including file ("../folder/file.h", "sub/file.h" where it exists).
#
# One more rule keeps a window's bytes to one road: the controllers and the special functions
# (controllers/, specials/, not their ui/) take a window's bytes only through the operation frame
# (COperationFrame::TakeBytes), which checks the window as it reads it. No file of theirs but the
# frame's own reaches, directly or through the headers it includes, the headers by which a
# window gives its buffer (buffer/ObjDoc.h), windows are read whole (buffer/FileCompare.h) or
# a buffer's pages are read and written (buffer/BufferBytes.h). A new window a body makes is
# reached through the frame too (COperationFrame::NewTargetBuffer). Likewise the widget that
# draws and prints an object window (view/ObjView.*) and the printing it hands its pages to
# (ui/FilePrinting.*) reach no buffer header at all: what they draw or print is what the view's
# model gives (CObjViewModel), which reads the window's version or says why it cannot.

cmake_minimum_required(VERSION 3.25)

set(qel_layers platform usb link jtag "buffer formats" devices specials controllers script)
set(qel_emulator_rank 50)
set(qel_tools_rank 51)
set(qel_shared_ui_rank 100)
set(qel_windows_rank 101)
set(qel_app_rank 102)

function(qel_core_rank folder out)
    set(rank -1)
    set(index 0)
    foreach(layer IN LISTS qel_layers)
        string(REPLACE " " ";" members "${layer}")
        if(folder IN_LIST members)
            set(rank ${index})
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

function(qel_layer_rank path out)
    # A header's layer from its path relative to the tree: "<folder>/..." or "<folder>/ui/...".
    set(rank -1)
    if(path MATCHES "^ui/")
        set(rank ${qel_shared_ui_rank})
    elseif(path MATCHES "^app/")
        set(rank ${qel_app_rank})
    elseif(path MATCHES "^[^/]+/ui/" OR path MATCHES "^view/")
        set(rank ${qel_windows_rank})
    elseif(path MATCHES "^emulator/")
        set(rank ${qel_emulator_rank})
    elseif(path MATCHES "^tools/")
        set(rank ${qel_tools_rank})
    elseif(path MATCHES "^([^/]+)/")
        qel_core_rank(${CMAKE_MATCH_1} rank)
    endif()
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

function(qel_reach path out)
    # The highest layer a file may include besides its own: its own rank, but for the
    # emulator, which stops below the controllers.
    qel_layer_rank(${path} reach)
    if(path MATCHES "^emulator/")
        qel_core_rank(specials reach)
    endif()
    set(${out} ${reach} PARENT_SCOPE)
endfunction()

function(qel_included_path file line out)
    # The tree path an include line names, as the compiler finds it: a path starting with a dot
    # from the including file's folder, another quoted path there when it exists, else from
    # the top of the tree (where the build's include path starts).
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^\">]*)[\">].*$" "\\1" header
                         "${line}")
    get_filename_component(folder ${file} DIRECTORY)
    set(path ${header})
    if(header MATCHES "^\\.\\.?/" OR (line MATCHES "\"" AND EXISTS ${folder}/${header}))
        get_filename_component(absolute ${header} ABSOLUTE BASE_DIR ${folder})
        file(RELATIVE_PATH path ${QEL_SOURCE_DIR} ${absolute})
    endif()
    set(${out} ${path} PARENT_SCOPE)
endfunction()

if(NOT QEL_SOURCE_DIR)
    message(FATAL_ERROR "QEL_SOURCE_DIR is not set")
endif()
get_filename_component(QEL_SOURCE_DIR ${QEL_SOURCE_DIR} ABSOLUTE)

# Every folder of the program: the core layers' own and their ui/, the shared parts, the view,
# the main window (the top, checked only for the test supports); then the test supports with
# all their sub-folders.
set(qel_folders ui view view/ui app)
foreach(layer IN LISTS qel_layers)
    string(REPLACE " " ";" members "${layer}")
    foreach(folder IN LISTS members)
        list(APPEND qel_folders ${folder} ${folder}/ui)
    endforeach()
endforeach()

set(files)
foreach(folder IN LISTS qel_folders)
    file(GLOB found ${QEL_SOURCE_DIR}/${folder}/*.h ${QEL_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND files ${found})
endforeach()
foreach(folder emulator tools)
    file(GLOB_RECURSE found ${QEL_SOURCE_DIR}/${folder}/*.h ${QEL_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND files ${found})
endforeach()

# The tree's headers a file reaches through its includes, its own included: their paths.
function(qel_reached path out)
    get_property(known GLOBAL PROPERTY qel_reached_${path} SET)
    if(known)
        get_property(reached GLOBAL PROPERTY qel_reached_${path})
        set(${out} "${reached}" PARENT_SCOPE)
        return()
    endif()
    # Marked first, so that headers that include each other end.
    set_property(GLOBAL PROPERTY qel_reached_${path} "")
    set(reached)
    if(EXISTS ${QEL_SOURCE_DIR}/${path})
        file(STRINGS ${QEL_SOURCE_DIR}/${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line IN LISTS lines)
            qel_included_path(${QEL_SOURCE_DIR}/${path} "${line}" header)
            if(NOT EXISTS ${QEL_SOURCE_DIR}/${header} OR header IN_LIST reached)
                continue()
            endif()
            list(APPEND reached ${header})
            qel_reached(${header} further)
            list(APPEND reached ${further})
        endforeach()
    endif()
    list(REMOVE_DUPLICATES reached)
    set_property(GLOBAL PROPERTY qel_reached_${path} "${reached}")
    set(${out} "${reached}" PARENT_SCOPE)
endfunction()

set(qel_window_bytes buffer/ObjDoc.h buffer/FileCompare.h buffer/BufferBytes.h)
set(qel_frame_files controllers/OperationFrame.h controllers/OperationFrame.cpp)
set(qel_buffer_headers ${qel_window_bytes} buffer/ObjFile.h buffer/ObjFileRead.h)

set(faults 0)
set(checked 0)
foreach(file IN LISTS files)
    file(RELATIVE_PATH name ${QEL_SOURCE_DIR} ${file})
    set(forbidden)
    if(name MATCHES "^(controllers|specials)/[^/]+$" AND NOT name IN_LIST qel_frame_files)
        set(forbidden ${qel_window_bytes})
        set(road "the operation frame (COperationFrame::TakeBytes), which checks the window as \
it reads them")
    elseif(name MATCHES "^(view/ObjView|ui/FilePrinting)\\.(h|cpp)$")
        set(forbidden ${qel_buffer_headers})
        set(road "the view's model (CObjViewModel), which reads the window's version or says \
why it cannot")
    endif()
    if(forbidden)
        qel_reached(${name} reached)
        foreach(header IN LISTS forbidden)
            if(header IN_LIST reached)
                message(SEND_ERROR "${name} reaches ${header}: a window's bytes are taken through \
${road}")
                math(EXPR faults "${faults} + 1")
            endif()
        endforeach()
    endif()
endforeach()
foreach(file IN LISTS files)
    file(RELATIVE_PATH name ${QEL_SOURCE_DIR} ${file})
    qel_layer_rank(${name} own)
    qel_reach(${name} reach)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
        qel_included_path(${file} "${line}" header)
        qel_layer_rank(${header} rank)
        # The test supports rank above the core but below the windows, which reach neither.
        set(support OFF)
        if(rank EQUAL qel_emulator_rank OR rank EQUAL qel_tools_rank)
            set(support ON)
        endif()
        if((rank GREATER reach AND NOT rank EQUAL own)
           OR (support AND own GREATER_EQUAL qel_shared_ui_rank))
            message(SEND_ERROR "${name} includes ${header}, a layer above its own")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
    math(EXPR checked "${checked} + 1")
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no source files found below ${QEL_SOURCE_DIR}")
endif()
if(faults GREATER 0)
    message(FATAL_ERROR "${faults} includes reach a layer above their own or a window's bytes \
by a road of their own")
endif()
message(STATUS "${checked} files include only their own layer and those below it")
