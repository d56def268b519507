# -DVT_SANITIZE=address,undefined (or leak, thread) builds the engine targets
# with those sanitizers. Only targets passed to vt_engine_sanitize are changed.
set(VT_SANITIZE "" CACHE STRING "Sanitizers for the engine targets, e.g. address,undefined")
function(vt_engine_sanitize target)
    if(VT_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=${VT_SANITIZE} -fno-omit-frame-pointer)
        target_link_options(${target} PUBLIC -fsanitize=${VT_SANITIZE})
    endif()
endfunction()
