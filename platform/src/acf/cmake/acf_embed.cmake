# Writes OUTPUT, a C++ source whose acf_default_catalogue_json() gives the bytes of INPUT
# followed by a NUL. Run with cmake -P.
file(READ ${INPUT} bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
  "// Generated from ${INPUT}; do not edit.\n"
  "#include \"acf/acf_catalogue.h\"\n\n"
  "namespace {\n"
  "const unsigned char catalogue_bytes[] = {\n  ${bytes}0x00};\n"
  "} // namespace\n\n"
  "const char* acf_default_catalogue_json() {\n"
  "  return reinterpret_cast<const char*>(catalogue_bytes);\n"
  "}\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
