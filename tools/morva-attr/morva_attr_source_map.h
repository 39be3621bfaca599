//------------------------------------------------------------------------------
// morva_attr_source_map.h
// Where each character of a preprocessed text was spelled: which file and byte, and which
// macro expansions brought it there.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_source_reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Where one character was spelled: byte `offset` of file `file` of a source map, brought
/// into the text by expansion `expansion` (-1 when it stands in the file itself).
struct MORVA_ATTR_ORIGIN {
  std::uint32_t file = 0;      ///< index into the map's files
  std::size_t offset = 0;      ///< byte offset in that file's text
  std::int32_t expansion = -1; ///< index into the map's expansions, -1 for none
};

/// From byte `begin` of a text on (up to the next segment), the characters stand at
/// `origin.offset`, `origin.offset + 1`, ... of one file.
struct MORVA_ATTR_SEGMENT {
  std::size_t begin = 0;    ///< first byte of the run in the mapped text
  MORVA_ATTR_ORIGIN origin; ///< where that byte was spelled
};

/// A text and where its characters were spelled.
///
/// Invariants: `segments` is sorted by `begin`, the first one (when the text is not empty)
/// begins at 0, and a segment never runs past the end of its file.
struct MORVA_ATTR_SPELLED {
  std::string text;                         ///< the characters
  std::vector<MORVA_ATTR_SEGMENT> segments; ///< their origins, run by run

  /// Appends `piece`, spelled from `origin` on; joins the last run when it continues it.
  void append(std::string_view piece, MORVA_ATTR_ORIGIN origin);
  /// Appends bytes [begin, end) of `from` (whose segments are `from_segments`) with their
  /// origins; a non-negative `expansion` replaces the expansion of each of them.
  void append_from(std::string_view from, const std::vector<MORVA_ATTR_SEGMENT>& from_segments,
                   std::size_t begin, std::size_t end, std::int32_t expansion = -2);
};

/// The origin of byte `at` of a text whose runs are `segments` (not empty).
MORVA_ATTR_ORIGIN morva_attr_origin_at(const std::vector<MORVA_ATTR_SEGMENT>& segments,
                                       std::size_t at);
/// True when bytes [begin, end) of a text whose runs are `segments` (not empty) stand in
/// one run, so one after the other in one file.
bool morva_attr_in_one_segment(const std::vector<MORVA_ATTR_SEGMENT>& segments, std::size_t begin,
                               std::size_t end);
/// Appends the origins of bytes [begin, end) of a text whose runs are `segments` (not
/// empty) to `out`; one search for the first, the rest follow the runs.
void morva_attr_append_origins(const std::vector<MORVA_ATTR_SEGMENT>& segments, std::size_t begin,
                               std::size_t end, std::vector<MORVA_ATTR_ORIGIN>& out);

/// One file a map refers to. Files read for an include own their text; the main file's
/// text belongs to the caller and must outlive the map.
struct MORVA_ATTR_MAPPED_FILE {
  std::string name;      ///< as given by the user or as the include was found
  std::string owned;     ///< the text of a file the reader loaded itself
  std::string_view text; ///< the text (the main file's or `owned`)
  /// A `line directive: from byte `offset` on, line numbers restart at `line` in `name`.
  struct LINE_MARK {
    std::size_t offset = 0; ///< start of the first renumbered line
    int line = 1;           ///< its number
    std::string name;       ///< the file name it is reported under
  };
  std::vector<LINE_MARK> marks; ///< in offset order
  /// At the start of each block of MORVA_ATTR_LINE_BLOCK bytes: how many lines end before
  /// it and where the line holding it starts. Built on first use as far as it is needed;
  /// a place is then found by reading at most one block (a table of every line's start
  /// would take 8 bytes per line of a file).
  struct BLOCK_MARK {
    std::size_t lines_before = 0; ///< line ends before the block
    std::size_t line_start = 0;   ///< start of the line that holds the block's first byte
  };
  mutable std::vector<BLOCK_MARK> blocks; ///< one per block read so far
  /// The last place found (its offset, line ends before it, start of its line): places are
  /// mostly asked for in source order, and the next one is counted on from there.
  struct LAST_PLACE {
    std::size_t offset = 0;       ///< byte asked for
    std::size_t lines_before = 0; ///< line ends before it
    std::size_t line_start = 0;   ///< start of its line
  };
  mutable LAST_PLACE last; ///< see LAST_PLACE
};

/// Block size of MORVA_ATTR_MAPPED_FILE::blocks.
inline constexpr std::size_t MORVA_ATTR_LINE_BLOCK = 1024;

/// A macro expansion: which macro and where it was used.
struct MORVA_ATTR_EXPANSION {
  std::string macro;     ///< the macro's name, without the backquote
  MORVA_ATTR_ORIGIN use; ///< where the "`NAME" of the use stands
};

/// The files and expansions of a preprocessed source, and the places of their characters.
///
/// Invariant: files are held by pointer, so the view of an owned text stays valid while
/// more files are added.
class MORVA_ATTR_SOURCE_MAP {
public:
  /// Adds a file and returns its index. `owned` is moved in; with `owned` empty, `text` is
  /// taken as the caller's and must outlive the map.
  std::uint32_t add_file(const std::string& name, std::string_view text, std::string owned = {});
  /// Adds an expansion and returns its index.
  std::int32_t add_expansion(const std::string& macro, MORVA_ATTR_ORIGIN use);
  /// Records a `line directive of `file`.
  void add_line_mark(std::uint32_t file, std::size_t offset, int line, const std::string& name);

  /// The file with index `file`.
  const MORVA_ATTR_MAPPED_FILE& file(std::uint32_t file) const { return *m_files[file]; }
  /// The expansion with index `expansion`.
  const MORVA_ATTR_EXPANSION& expansion(std::int32_t expansion) const {
    return m_expansions[static_cast<std::size_t>(expansion)];
  }

  /// The file place of `origin`.
  MORVA_ATTR_PLACE place(MORVA_ATTR_ORIGIN origin) const;
  /// "in expansion of macro `NAME" at each use that brought `origin` in, innermost first.
  std::vector<MORVA_ATTR_RELATED> expansion_chain(MORVA_ATTR_ORIGIN origin) const;

private:
  std::vector<std::unique_ptr<MORVA_ATTR_MAPPED_FILE>> m_files;
  std::vector<MORVA_ATTR_EXPANSION> m_expansions;
};

/// The spans of a decoded text whose byte `i` was spelled at `origins[i]`: one span per run
/// of characters that stand one after the other on one line of one file.
std::vector<MORVA_ATTR_TEXT_SPAN> morva_attr_spans_of(const MORVA_ATTR_SOURCE_MAP& map,
                                                      const std::vector<MORVA_ATTR_ORIGIN>& origins,
                                                      const std::string& site_file);
