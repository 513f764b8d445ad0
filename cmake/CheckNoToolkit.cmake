# cmake -DPROGRAM=<file> -DREADELF=<readelf> -P CheckNoToolkit.cmake
# Fails when the program or library needs a library of the toolkit (Qt) or of ICU, which Qt brings:
# a headless program loads neither.
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Cannot read the dynamic section of ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${dynamic}")
foreach(entry IN LISTS needed)
  if(entry MATCHES "\\[(libQt[^]]*|libicu[^]]*)\\]")
    message(FATAL_ERROR "${PROGRAM} needs ${CMAKE_MATCH_1}: a headless program links no toolkit")
  endif()
endforeach()
