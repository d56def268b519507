# Keeps the include graph pointing downwards.
#
#   core/      includes only core/, platform/ and the two cores DecodeOperator owns
#              (transcode/core: the job pool, cloud/core: the advert thread)
#   platform/  includes only platform/
#   any folder but app/ never includes a header of app/
#
# Project headers are included by their bare names, so each quoted include is
# looked up among the tree's headers to find the folder it comes from; a header
# of the includer's own folder wins, as the compiler's search does.
#
# Used at configure time (include() + vt_check_includes(<root> <result-var>)) and
# as a script: cmake -DVT_CHECK_ROOT=<tree> -P VtIncludeCheck.cmake (fails on a breach).

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()

function(_vt_include_zone rel out)
    foreach(two IN ITEMS transcode/engine transcode/core cloud/core library/core library/ui)
        string(LENGTH "${two}/" n)
        string(SUBSTRING "${rel}" 0 ${n} head)
        if(head STREQUAL "${two}/")
            set(${out} ${two} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    string(REGEX REPLACE "/.*" "" first "${rel}")
    set(${out} ${first} PARENT_SCOPE)
endfunction()

function(_vt_include_allowed from to out)
    set(ok TRUE)
    if(from STREQUAL "core")
        if(NOT to MATCHES "^(core|platform|transcode/core|transcode/engine|cloud/core)$")
            set(ok FALSE)
        endif()
    elseif(from STREQUAL "platform")
        if(NOT to STREQUAL "platform")
            set(ok FALSE)
        endif()
    elseif(NOT from STREQUAL "app" AND to STREQUAL "app")
        set(ok FALSE)
    endif()
    set(${out} ${ok} PARENT_SCOPE)
endfunction()

# Sets <result-var> to the list of breaches ("file: includes header (folder)"), empty when clean.
function(vt_check_includes root result)
    set(folders core app platform transcode cloud library ledtools nettools midi macro
        updater drivecleaner plugin)
    set(headers "")
    set(sources "")
    foreach(f IN LISTS folders)
        if(EXISTS ${root}/${f})
            file(GLOB_RECURSE h RELATIVE ${root} ${root}/${f}/*.h ${root}/${f}/*.hpp)
            file(GLOB_RECURSE s RELATIVE ${root} ${root}/${f}/*.h ${root}/${f}/*.hpp
                ${root}/${f}/*.cpp ${root}/${f}/*.c)
            list(APPEND headers ${h})
            list(APPEND sources ${s})
        endif()
    endforeach()
    # name -> zones that hold a header of that name
    foreach(h IN LISTS headers)
        get_filename_component(name ${h} NAME)
        _vt_include_zone(${h} zone)
        string(MAKE_C_IDENTIFIER "${name}" key)
        list(APPEND _zones_${key} ${zone})
    endforeach()
    set(breaches "")
    foreach(s IN LISTS sources)
        _vt_include_zone(${s} from)
        file(STRINGS ${root}/${s} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
            get_filename_component(name "${inc}" NAME)
            string(MAKE_C_IDENTIFIER "${name}" key)
            if(NOT DEFINED _zones_${key})
                continue() # generated (ui_*.h, *.moc) or not ours
            endif()
            set(zones ${_zones_${key}})
            if(from IN_LIST zones)
                continue()
            endif()
            set(any_ok FALSE)
            foreach(z IN LISTS zones)
                _vt_include_allowed(${from} ${z} ok)
                if(ok)
                    set(any_ok TRUE)
                endif()
            endforeach()
            if(NOT any_ok)
                list(GET zones 0 z)
                list(APPEND breaches "${s}: includes ${inc} (${z}/)")
            endif()
        endforeach()
    endforeach()
    set(${result} "${breaches}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED VT_CHECK_ROOT)
    vt_check_includes(${VT_CHECK_ROOT} breaches)
    if(breaches)
        string(REPLACE ";" "\n  " text "${breaches}")
        message(FATAL_ERROR "Include graph broken:\n  ${text}")
    endif()
    message(STATUS "Include graph ok")
endif()
