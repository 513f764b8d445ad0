# Writes OUTPUT, a C++ source that embeds the files INPUTS (separated by "|", named
# relative to ROOT) as byte arrays: the table TABLE of SOURCE_TYPE entries (name, bytes,
# size; a null entry ends it) and its length COUNT (the entries before the null one), in
# NAMESPACE, as HEADER
# declares them.
string(REPLACE "|" ";" inputs "${INPUTS}")
set(arrays "")
set(entries "")
set(index 0)
foreach(input IN LISTS inputs)
  if(input STREQUAL "")
    continue()
  endif()
  file(READ "${input}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  file(RELATIVE_PATH name "${ROOT}" "${input}")
  string(APPEND arrays "const unsigned char kFile${index}[] = {${bytes}0};\n")
  string(APPEND entries "    {\"${name}\", kFile${index}, sizeof kFile${index} - 1},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND entries "    {nullptr, nullptr, 0},\n")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from the files it embeds; do not edit.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace ${NAMESPACE} {\nnamespace {\n${arrays}}  // namespace\n\n"
  "extern const ${SOURCE_TYPE} ${TABLE}[] = {\n${entries}};\n"
  "extern const std::size_t ${COUNT} = ${index};\n\n"
  "}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
