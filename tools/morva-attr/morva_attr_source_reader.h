//------------------------------------------------------------------------------
// morva_attr_source_reader.h
// Finds the tovari_attribute texts of Verilog and VHDL sources: where each stands, what it
// is attached to (a design entity or an instance) and its decoded text.
//------------------------------------------------------------------------------
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// What a tovari_attribute is attached to.
enum class MORVA_ATTR_KIND {
  ENTITY,   ///< a Verilog module or a VHDL entity
  INSTANCE, ///< a Verilog module instantiation or a VHDL component instance (label)
};

/// One tovari_attribute found in a source (or given on the command line).
///
/// Invariants: `line` and `column` are 1-based and give the first character of the
/// attribute's text (just after the opening quote); `instance` is empty for ENTITY.
struct MORVA_ATTR_SITE {
  std::string file;                               ///< file name as given by the user
  int line = 1;                                   ///< line of the text's first character
  int column = 1;                                 ///< byte column of the text's first character
  MORVA_ATTR_KIND kind = MORVA_ATTR_KIND::ENTITY; ///< entity or instance attribute
  std::string entity;   ///< the entity it is on (ENTITY) or inside (INSTANCE); may be empty
  std::string instance; ///< the instance name (INSTANCE only)
  std::string text;     ///< the attribute text with string escapes decoded
};

/// Something the reader noticed but could not check, such as a tovari_attribute on a
/// signal or an unterminated string; shown to the user as a warning.
struct MORVA_ATTR_NOTE {
  std::string file; ///< file name as given by the user
  int line = 1;     ///< 1-based line
  int column = 1;   ///< 1-based byte column
  std::string text; ///< what was noticed
};

/// Everything found in one source.
struct MORVA_ATTR_SCAN {
  std::vector<MORVA_ATTR_SITE> sites; ///< attributes in source order
  std::vector<MORVA_ATTR_NOTE> notes; ///< remarks in source order
};

/// Source languages the reader knows.
enum class MORVA_HDL_LANGUAGE { UNKNOWN, VERILOG, VHDL };

//------------------------------------------------------------------------------
// Reading
//------------------------------------------------------------------------------

/// The language of `path` by its extension (".v", ".sv", ".vhd", ".vhdl", any case).
MORVA_HDL_LANGUAGE morva_attr_language_of(const std::string& path);

/// The tovari_attribute texts of a Verilog or SystemVerilog source. `file` names it in
/// the results.
MORVA_ATTR_SCAN morva_attr_read_verilog(const std::string& file, std::string_view source);

/// The tovari_attribute texts of a VHDL source. `file` names it in the results.
MORVA_ATTR_SCAN morva_attr_read_vhdl(const std::string& file, std::string_view source);

/// Reads `source` with the reader of `language`; UNKNOWN finds nothing.
MORVA_ATTR_SCAN morva_attr_read_source(MORVA_HDL_LANGUAGE language, const std::string& file,
                                       std::string_view source);
