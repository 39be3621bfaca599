//------------------------------------------------------------------------------
// morva_attr_source_reader.h
// Finds the tovari_attribute texts of Verilog and VHDL sources: where each stands, what it
// is attached to (a design entity or an instance) and its decoded text.
//------------------------------------------------------------------------------
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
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

/// An attribute's decoded text and how it was spelled, immutable once made: every site that
/// carries it (one VHDL attribute on many labels, one Verilog attribute on many instances)
/// shares one copy, so that the text is held once whatever the number of its sites.
///
/// Invariant: `spans()`, when not empty, is sorted by offset and starts at offset 0; a
/// default-made text is empty and has no spans.
class MORVA_ATTR_SHARED_TEXT {
public:
  /// The empty text.
  MORVA_ATTR_SHARED_TEXT() = default;
  /// `text`, spelled as `spans` say (empty: unchanged on one line).
  MORVA_ATTR_SHARED_TEXT(std::string text, std::vector<MORVA_ATTR_TEXT_SPAN> spans = {});
  /// `text`, spelled unchanged.
  MORVA_ATTR_SHARED_TEXT(const char* text) : MORVA_ATTR_SHARED_TEXT(std::string(text)) {}

  /// The decoded text.
  const std::string& str() const;
  /// The decoded text.
  operator const std::string&() const { return str(); }
  /// The decoded text as a C text (the library's form).
  const char* c_str() const { return str().c_str(); }
  /// Its length in bytes.
  std::size_t size() const { return str().size(); }
  /// True for the empty text.
  bool empty() const { return str().empty(); }
  /// How it was spelled, run by run; empty when it stands unchanged on one line.
  const std::vector<MORVA_ATTR_TEXT_SPAN>& spans() const;

private:
  struct SPELLING {
    std::string text;
    std::vector<MORVA_ATTR_TEXT_SPAN> spans;
  };
  std::shared_ptr<const SPELLING> m_spelling; // null for the empty text
};

/// True when both texts are the same characters.
inline bool operator==(const MORVA_ATTR_SHARED_TEXT& a, const std::string& b) {
  return a.str() == b;
}
/// True when both texts are the same characters.
inline bool operator==(const MORVA_ATTR_SHARED_TEXT& a, const char* b) {
  return a.str() == b;
}
/// Writes the decoded text.
inline std::ostream& operator<<(std::ostream& out, const MORVA_ATTR_SHARED_TEXT& text) {
  return out << text.str();
}

/// One tovari_attribute found in a source (or given on the command line).
///
/// Invariants: `line` and `column` are 1-based and give the first character of the
/// attribute's text (just after the opening quote); `instance` is empty for ENTITY; the
/// text's spans, when there are any, agree with `file`, `line` and `column` at offset 0.
/// Copying a site shares its text.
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
  std::string entity;   ///< the entity it is on (ENTITY) or inside (INSTANCE); may be empty
  std::string instance; ///< the instance name (INSTANCE only)
  /// The attribute text with string escapes decoded, and how it was spelled (escapes,
  /// doubled quotes, joined literals, macro bodies).
  MORVA_ATTR_SHARED_TEXT text;
  std::string module_type; ///< INSTANCE: the module or component instantiated, when known
  std::vector<MORVA_ATTR_RELATED> related; ///< remarks for each of its messages, in order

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

/// True when the reader's remark `note` is shown before the attribute at `site`: every
/// remark is, except one in the site's own file that stands after the site's text start.
/// The one rule that merges remarks with attributes.
bool morva_attr_note_before(const MORVA_ATTR_NOTE& note, const MORVA_ATTR_SITE& site);

/// Receives what a reader finds in one source, one item at a time, in the order it is
/// shown: attributes in source order with the remarks merged in (morva_attr_note_before).
/// A reader holds no more than it must to put them in that order, so a sink that prints
/// each item and forgets it keeps memory flat whatever the number of attributes.
class MORVA_ATTR_SCAN_SINK {
public:
  virtual ~MORVA_ATTR_SCAN_SINK() = default;
  /// One attribute, complete; the sink may take it over.
  virtual void site(MORVA_ATTR_SITE&& site) = 0;
  /// One remark; the sink may take it over.
  virtual void note(MORVA_ATTR_NOTE&& note) = 0;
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

/// True for a Verilog header (".vh", ".svh", any case): a file read where it is included,
/// so a folder search leaves it out.
bool morva_attr_is_verilog_header(const std::string& path);

/// The source place of a library message placed at `column` of `site`'s first line (the
/// library adds its scanner's column, which stands just after the token `token` it
/// complains about, to the site's column): the place of that token's first character.
/// A message at or before the site's column stands at the text's start.
MORVA_ATTR_PLACE morva_attr_place_in_text(const MORVA_ATTR_SITE& site, int column,
                                          const std::string& token);

/// Reads the tovari_attribute texts of a Verilog or SystemVerilog source, preprocessed
/// with `preprocess` (macros, conditionals, includes), and hands them to `sink` as they are
/// found. `file` names it in the results.
void morva_attr_read_verilog(const std::string& file, std::string_view source,
                             const MORVA_ATTR_PREPROCESS_OPTIONS& preprocess,
                             MORVA_ATTR_SCAN_SINK& sink);

/// Reads the tovari_attribute texts of a VHDL source and hands them to `sink` as they are
/// found. `file` names it in the results. What a label instantiates is told by the instance
/// statements after its attribute: from a design unit's first label attribute on, its results
/// wait for them until the unit ends, up to a few thousand; past that the reader looks ahead
/// once (the rest of such a unit is read twice). Either way it keeps a few bytes per instance
/// statement, whatever the number of attributes and labels. The sites of one attribute
/// statement share their text.
void morva_attr_read_vhdl(const std::string& file, std::string_view source,
                          MORVA_ATTR_SCAN_SINK& sink);

/// Reads `source` with the reader of `language` into `sink`; UNKNOWN finds nothing.
/// Verilog is preprocessed with `preprocess`.
void morva_attr_read_source(MORVA_HDL_LANGUAGE language, const std::string& file,
                            std::string_view source,
                            const MORVA_ATTR_PREPROCESS_OPTIONS& preprocess,
                            MORVA_ATTR_SCAN_SINK& sink);

/// Everything morva_attr_read_verilog finds, collected.
MORVA_ATTR_SCAN morva_attr_read_verilog(const std::string& file, std::string_view source,
                                        const MORVA_ATTR_PREPROCESS_OPTIONS& preprocess = {});

/// Everything morva_attr_read_vhdl finds, collected.
MORVA_ATTR_SCAN morva_attr_read_vhdl(const std::string& file, std::string_view source);

/// Everything morva_attr_read_source finds, collected.
MORVA_ATTR_SCAN morva_attr_read_source(MORVA_HDL_LANGUAGE language, const std::string& file,
                                       std::string_view source,
                                       const MORVA_ATTR_PREPROCESS_OPTIONS& preprocess = {});
