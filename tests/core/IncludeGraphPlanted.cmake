cmake_minimum_required(VERSION 3.25)
# Copies the headers and sources of the tree, plants one wrong include at a time
# and expects the include check to name it; the untouched copy must pass.
include(${VT_SOURCE_DIR}/cmake/VtIncludeCheck.cmake)

function(fresh_copy)
    file(REMOVE_RECURSE ${VT_WORK_DIR})
    foreach(f core app platform transcode cloud library ledtools)
        file(COPY ${VT_SOURCE_DIR}/${f} DESTINATION ${VT_WORK_DIR}
            FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp")
    endforeach()
endfunction()

fresh_copy()
vt_check_includes(${VT_WORK_DIR} breaches)
if(breaches)
    message(FATAL_ERROR "untouched copy reported: ${breaches}")
endif()

# <file to plant into>|<header to include>|<expected text in the report>
set(cases
    "core/ProcessDefaults.cpp|DecodeTool.h|core/ProcessDefaults.cpp: includes DecodeTool.h (app/)"
    "core/VtMessageBox.h|Explorer.h|core/VtMessageBox.h: includes Explorer.h (library/core/)"
    "core/DecodeOperator.cpp|VtLoginDlg.h|core/DecodeOperator.cpp: includes VtLoginDlg.h (cloud/)"
    "ledtools/DecodeTestChart.cpp|DecodeTool.h|ledtools/DecodeTestChart.cpp: includes DecodeTool.h (app/)"
    "library/ui/MRMSystem.cpp|SystemSettingsWidget.h|library/ui/MRMSystem.cpp: includes SystemSettingsWidget.h (app/)"
    "platform/RegistryStore.cpp|DecodeOperator.h|platform/RegistryStore.cpp: includes DecodeOperator.h (core/)")
foreach(c IN LISTS cases)
    string(REPLACE "|" ";" parts "${c}")
    list(GET parts 0 file)
    list(GET parts 1 header)
    list(GET parts 2 expected)
    fresh_copy()
    if(NOT EXISTS ${VT_WORK_DIR}/${file})
        message(FATAL_ERROR "fixture file ${file} is not in the tree")
    endif()
    file(APPEND ${VT_WORK_DIR}/${file} "\n#include \"${header}\"\n")
    vt_check_includes(${VT_WORK_DIR} breaches)
    if(NOT expected IN_LIST breaches)
        message(FATAL_ERROR "planted ${header} in ${file}: expected \"${expected}\", got \"${breaches}\"")
    endif()
    message(STATUS "refused: ${expected}")
endforeach()
file(REMOVE_RECURSE ${VT_WORK_DIR})
