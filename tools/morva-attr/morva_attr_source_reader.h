//------------------------------------------------------------------------------
// morva_attr_source_reader.h
// Finds the tovari_attribute texts of Verilog and VHDL sources: where each stands, what it
// is attached to (a design entity or an instance) and its decoded text.
//------------------------------------------------------------------------------
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// What a tovari_attribute is attached to.
enum class MORVA_ATTR_KIND {
  ENTITY,   ///< a Verilog module or a VHDL entity
  INSTANCE, ///< a Verilog module instantiation or a VHDL component instance (label)
};

/// A place in a source file: 1-based line and byte column.
struct MORVA_ATTR_PLACE {
  std::string file; ///< file name as given by the user (or as an include was found)
  int line = 1;     ///< 1-based line
  int column = 1;   ///< 1-based byte column
};

/// A remark that goes with every message of an attribute, such as the macro use that
/// placed it; shown as a note after each of its messages.
struct MORVA_ATTR_RELATED {
  MORVA_ATTR_PLACE place; ///< where the remark points
  std::string text;       ///< what it says, for example "in expansion of macro `FANOUT8"
};

/// From byte `offset` of a decoded text on, the characters stand one after the other from
/// `line`:`column` of `file` (up to the next span).
struct MORVA_ATTR_TEXT_SPAN {
  std::size_t offset = 0; ///< first byte of the run in the decoded text
  std::string file;       ///< where the run stands; empty for the site's own file
  int line = 1;           ///< 1-based line of that byte
  int column = 1;         ///< 1-based byte column of that byte
};

/// One tovari_attribute found in a source (or given on the command line).
///
/// Invariants: `line` and `column` are 1-based and give the first character of the
/// attribute's text (just after the opening quote); `instance` is empty for ENTITY;
/// `spans`, when not empty, is sorted by offset, starts at offset 0 and agrees with
/// `file`, `line` and `column` there.
///
/// A text that comes from a macro body stands where the body spells it (as compilers show
/// it); each use of a macro that brought it in is a `related` remark "in expansion of macro
/// `NAME", innermost first. What it is attached to (`entity`, `instance`) is decided where
/// the expansion stands.
struct MORVA_ATTR_SITE {
  std::string file;                               ///< file name as given by the user
  int line = 1;                                   ///< line of the text's first character
  int column = 1;                                 ///< byte column of the text's first character
  MORVA_ATTR_KIND kind = MORVA_ATTR_KIND::ENTITY; ///< entity or instance attribute
  std::string entity;      ///< the entity it is on (ENTITY) or inside (INSTANCE); may be empty
  std::string instance;    ///< the instance name (INSTANCE only)
  std::string text;        ///< the attribute text with string escapes decoded
  std::string module_type; ///< INSTANCE: the module or component instantiated, when known
  std::vector<MORVA_ATTR_RELATED> related; ///< remarks for each of its messages, in order
  /// How the text was spelled, run by run (escapes, doubled quotes, joined literals, macro
  /// bodies); empty when it stands unchanged on one line from `line`:`column`.
  std::vector<MORVA_ATTR_TEXT_SPAN> spans{};

  /// Where the character at byte `offset` of `text` stands in the source; an offset at or
  /// past the end gives the place just after the last character.
  MORVA_ATTR_PLACE place_of(std::size_t offset) const;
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

/// How Verilog sources are preprocessed: the command line's macros and include folders.
struct MORVA_ATTR_PREPROCESS_OPTIONS {
  /// -D NAME[=VALUE] / +define+NAME[=VALUE], in command-line order.
  std::vector<std::pair<std::string, std::optional<std::string>>> defines;
  /// -I DIR / +incdir+DIR, searched in this order after the including file's folder.
  std::vector<std::string> include_dirs;
};

//------------------------------------------------------------------------------
// Reading
//------------------------------------------------------------------------------

/// The language of `path` by its extension, any case: Verilog for ".v", ".sv", ".vh",
/// ".svh", ".vl", ".vlog" and ".verilog"; VHDL for ".vhd" and ".vhdl". A path without a
/// known extension gets `fallback` (from --language) when it is set.
MORVA_HDL_LANGUAGE morva_attr_language_of(const std::string& path,
                                          std::optional<MORVA_HDL_LANGUAGE> fallback = {});

/// The source place of a library message placed at `column` of `site`'s first line (the
/// library adds its scanner's column, which stands just after the token `token` it
/// complains about, to the site's column): the place of that token's first character.
/// A message at or before the site's column stands at the text's start.
MORVA_ATTR_PLACE morva_attr_place_in_text(const MORVA_ATTR_SITE& site, int column,
                                          const std::string& token);

/// The tovari_attribute texts of a Verilog or SystemVerilog source, preprocessed with
/// `preprocess` (macros, conditionals, includes). `file` names it in the results.
MORVA_ATTR_SCAN morva_attr_read_verilog(const std::string& file, std::string_view source,
                                        const MORVA_ATTR_PREPROCESS_OPTIONS& preprocess = {});

/// The tovari_attribute texts of a VHDL source. `file` names it in the results.
MORVA_ATTR_SCAN morva_attr_read_vhdl(const std::string& file, std::string_view source);

/// Reads `source` with the reader of `language`; UNKNOWN finds nothing. Verilog is
/// preprocessed with `preprocess`.
MORVA_ATTR_SCAN morva_attr_read_source(MORVA_HDL_LANGUAGE language, const std::string& file,
                                       std::string_view source,
                                       const MORVA_ATTR_PREPROCESS_OPTIONS& preprocess = {});
