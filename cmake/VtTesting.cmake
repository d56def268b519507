# vt_add_test(<folder> <Thing> LABEL <unit|gui|e2e> SOURCES ... LIBS ... [TIMEOUT s])
# Builds tests/<folder>/test_<Thing> and registers it as "<folder>.<Thing>".
function(vt_add_test folder thing)
    cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT T_LABEL)
        set(T_LABEL unit)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set(target test_${folder}_${thing})
    add_executable(${target} ${T_SOURCES})
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/${folder}
        OUTPUT_NAME test_${thing})
    target_link_libraries(${target} PRIVATE vt_testsupport Qt5::Test ${T_LIBS})
    add_test(NAME ${folder}.${thing} COMMAND ${target})
    set_tests_properties(${folder}.${thing} PROPERTIES
        LABELS ${T_LABEL}
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "VT_BIN_DIR=${VT_BIN_DIR};VT_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
