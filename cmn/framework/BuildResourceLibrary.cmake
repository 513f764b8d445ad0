# Writes OUTPUT, the resource library: the bundle of the resource files INPUTS (separated
# by "|", named relative to ROOT) in the format of cmn/framework/ResourceLibraryFile.h.
string(REPLACE "|" ";" inputs "${INPUTS}")
file(WRITE "${OUTPUT}.tmp" "TIRVO RESOURCE LIBRARY 1\r\n")
foreach(input IN LISTS inputs)
  if(input STREQUAL "")
    continue()
  endif()
  file(RELATIVE_PATH name "${ROOT}" "${input}")
  # file(READ) drops the carriage returns of CR LF lines, so the member's size is that of
  # the text as read, not of the file.
  file(READ "${input}" content)
  string(LENGTH "${content}" size)
  file(APPEND "${OUTPUT}.tmp" "FILE ${name} ${size}\r\n${content}\r\n")
endforeach()
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
