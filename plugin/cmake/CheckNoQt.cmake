# Fails the build when the plug-in needs a Qt library (run after linking it).
execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
if(dynamic MATCHES "libQt")
    message(FATAL_ERROR "${LIBRARY} needs a Qt library; kovra must not link Qt")
endif()
