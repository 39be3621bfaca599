//------------------------------------------------------------------------------
// morva_attr_preprocessor.h
// The Verilog/SystemVerilog preprocessor of the reader: text macros, conditional
// compilation, includes and `line, with the place of every character it puts out.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_source_map.h"
#include "morva_attr_source_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Something wrong with a directive or a macro use, at the character where it stands.
struct MORVA_ATTR_PREPROCESS_NOTE {
  MORVA_ATTR_ORIGIN where; ///< the directive's or use's backquote, or the faulty character
  std::string text;        ///< what is wrong
};

/// The preprocessed text of a source with the places of its characters.
///
/// Invariant: `segments` maps every byte of text(). A source without any backquote has
/// nothing to preprocess and is read as it stands, without a copy: `output` stays empty and
/// `unchanged` views the source (the caller's, which must outlive this). Holds no view into
/// itself, so it may be moved.
struct MORVA_ATTR_PREPROCESSED {
  MORVA_ATTR_SOURCE_MAP map;                     ///< files and expansions
  MORVA_ATTR_SPELLED output;                     ///< the text put out, when one was made
  std::string_view unchanged;                    ///< the source, when it is read as it stands
  std::vector<MORVA_ATTR_SEGMENT> segments;      ///< where each byte of text() stands
  std::vector<MORVA_ATTR_PREPROCESS_NOTE> notes; ///< faults, in the order they were met

  /// The text the parser reads.
  std::string_view text() const {
    return unchanged.data() ? unchanged : std::string_view(output.text);
  }
};

/// Nesting of includes beyond which an `include is refused (a file that includes itself
/// would otherwise never end).
inline constexpr int MORVA_ATTR_MAX_INCLUDE_DEPTH = 32;
/// Size beyond which an included file is not read (a device or a sparse file that says it
/// is huge would otherwise be read whole into memory).
inline constexpr std::uintmax_t MORVA_ATTR_MAX_INCLUDE_SIZE = std::uintmax_t(1) << 30;
/// Nesting of macro uses inside macro bodies beyond which a use is not expanded.
inline constexpr int MORVA_ATTR_MAX_MACRO_NESTING = 64;
/// The text all macro expansions and repeated includes (a file read again) of one source
/// may put out together: this many times the size of the files read (each once), and at
/// least MORVA_ATTR_MIN_EXPANSION_BUDGET bytes. Past it no macro is expanded and no file
/// included any more, so that macros doubling each other or a header included a million
/// times cannot fill the memory. An included file is read from disk once per source.
inline constexpr std::size_t MORVA_ATTR_EXPANSION_FACTOR = 8;
/// See MORVA_ATTR_EXPANSION_FACTOR.
inline constexpr std::size_t MORVA_ATTR_MIN_EXPANSION_BUDGET = 1u << 20;

/// Preprocesses `source`, named `file`, with the macros and include folders of `options`.
/// Text in disabled conditional branches and the directives themselves are left out (each
/// directive leaves one blank, so that tokens around it stay apart); macro uses are
/// replaced by their expansion; included files are read in place. Never fails: every
/// fault is a note and reading goes on after it. `source` must outlive the result.
MORVA_ATTR_PREPROCESSED morva_attr_preprocess(const std::string& file, std::string_view source,
                                              const MORVA_ATTR_PREPROCESS_OPTIONS& options);
