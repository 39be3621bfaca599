//------------------------------------------------------------------------------
// morva_attr_input.h
// Reading the sources and standard input: whole texts, with a clear fault for what cannot
// be read or is no text.
//------------------------------------------------------------------------------
#pragma once

#include <istream>
#include <string>

/// The contents of one input, or why there are none.
struct MORVA_ATTR_INPUT_TEXT {
  bool ok = false;   ///< true when `text` holds the whole input
  std::string text;  ///< the contents
  std::string error; ///< when not ok: "NAME: what is wrong"
};

/// Reads file `path` whole. A missing or unreadable file, a directory, and a file holding
/// NUL bytes (binary data, not a source) are faults.
MORVA_ATTR_INPUT_TEXT morva_attr_read_file(const std::string& path);

/// Reads `in` whole as one attribute text named `name`; one final line end is dropped. NUL
/// bytes are a fault.
MORVA_ATTR_INPUT_TEXT morva_attr_read_attribute_stream(std::istream& in, const std::string& name);
