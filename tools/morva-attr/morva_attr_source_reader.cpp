//------------------------------------------------------------------------------
// morva_attr_source_reader.cpp
// Chooses the reader of a source by its file name.
//------------------------------------------------------------------------------
#include "morva_attr_source_reader.h"

#include <cctype>

namespace {

std::string lower_extension(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return std::string();
  std::string extension = path.substr(dot);
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

} // namespace

MORVA_HDL_LANGUAGE morva_attr_language_of(const std::string& path) {
  std::string extension = lower_extension(path);
  if (extension == ".v" || extension == ".sv")
    return MORVA_HDL_LANGUAGE::VERILOG;
  if (extension == ".vhd" || extension == ".vhdl")
    return MORVA_HDL_LANGUAGE::VHDL;
  return MORVA_HDL_LANGUAGE::UNKNOWN;
}

MORVA_ATTR_SCAN morva_attr_read_source(MORVA_HDL_LANGUAGE language, const std::string& file,
                                       std::string_view source,
                                       const MORVA_ATTR_PREPROCESS_OPTIONS& preprocess) {
  (void)preprocess;
  switch (language) {
  case MORVA_HDL_LANGUAGE::VERILOG:
    return morva_attr_read_verilog(file, source);
  case MORVA_HDL_LANGUAGE::VHDL:
    return morva_attr_read_vhdl(file, source);
  case MORVA_HDL_LANGUAGE::UNKNOWN:
    break;
  }
  return MORVA_ATTR_SCAN();
}
