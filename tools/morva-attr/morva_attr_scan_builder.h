//------------------------------------------------------------------------------
// morva_attr_scan_builder.h
// What both source readers share: putting the sites and notes of one file in the order they
// are shown, and handing them on as soon as that order is settled.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_source_reader.h"

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

/// Where a token or text starts.
struct MORVA_ATTR_POSITION {
  int line = 1;   ///< 1-based line
  int column = 1; ///< 1-based byte column
};

/// Orders the results of reading one file and hands them to a sink as soon as their place
/// in the output is settled, so that a file's results are never all held at once.
///
/// Order: the parser's remarks keep the order they were found in; each early remark (the
/// preprocessor's, all known before parsing starts) goes before the first parser remark
/// that stands after it (by file, in the order files first appear among the remarks, then
/// line and column); remarks go before an attribute as morva_attr_note_before says.
///
/// What is held: the remarks found since the last attribute until the reader calls
/// `settle` (no attribute can come any more that stands before them), the early remarks
/// not yet passed, and, from an open site on (one the reader completes later), every item
/// until `release`.
///
/// Invariant: a site's text never holds a NUL character (the library takes C texts, so a NUL
/// would cut the text short unnoticed); such a text becomes a note instead.
class MORVA_ATTR_SCAN_BUILDER {
public:
  /// Results of the file named `file` go to `sink`, which must outlive the builder.
  MORVA_ATTR_SCAN_BUILDER(const std::string& file, MORVA_ATTR_SCAN_SINK& sink)
      : m_file(file), m_sink(sink) {}

  /// The early remarks, in source order; set before anything is added.
  void set_early_notes(std::vector<MORVA_ATTR_NOTE> notes);
  /// Adds an attribute whose place the reader filled in; an empty `site.file` is the read
  /// file's.
  void add_site(MORVA_ATTR_SITE site);
  /// As add_site, for an attribute the reader may still complete through `open_site`; it
  /// and everything after it is held until `release`. Returns its index, or NOT_OPENED when
  /// the site was refused (and became a note).
  std::size_t add_open_site(MORVA_ATTR_SITE site);
  /// The open site with index `index` (from add_open_site), to complete it.
  MORVA_ATTR_SITE& open_site(std::size_t index);
  /// Hands on the open sites and what is held after them; their indexes end. Remarks not yet
  /// settled stay (they come after all of it).
  void release();
  /// How many items are held from the first open site on (none while no site is open).
  std::size_t held_items() const { return m_held.size(); }
  /// False for a site add_site refuses (and notes): its text holds a NUL character.
  static bool checkable(const MORVA_ATTR_SITE& site);
  /// Says that no attribute can come any more that stands before the remarks found so far,
  /// which are then handed on.
  void settle();
  /// Hands on everything still held; the file is read.
  void finish();
  /// Adds a remark at `where` of the read file.
  void add_note(MORVA_ATTR_POSITION where, const std::string& text);
  /// Adds a remark at `where`, which may be in another file (an included one).
  void add_note(const MORVA_ATTR_PLACE& where, const std::string& text);

  /// The name of the read file.
  const std::string& file() const { return m_file; }

  /// What add_open_site returns for a refused site.
  static constexpr std::size_t NOT_OPENED = static_cast<std::size_t>(-1);

private:
  using ITEM = std::variant<MORVA_ATTR_SITE, MORVA_ATTR_NOTE>;

  // False for a site that cannot be checked (it is noted instead); fills in its file.
  bool accept(MORVA_ATTR_SITE& site);
  // Hands on the remarks that go before `site`.
  void notes_before(const MORVA_ATTR_SITE& site);
  // True when early remark `early` goes before parser remark `note`.
  bool early_before(const MORVA_ATTR_NOTE& early, const MORVA_ATTR_NOTE& note);
  void emit(ITEM item);

  std::string m_file;
  MORVA_ATTR_SCAN_SINK& m_sink;
  std::vector<MORVA_ATTR_NOTE> m_early;                 // the early remarks
  std::size_t m_next_early = 0;                         // first one not yet passed
  std::unordered_map<std::string, std::size_t> m_order; // files by first remark
  std::deque<MORVA_ATTR_NOTE> m_notes;                  // remarks not yet handed on
  std::vector<ITEM> m_held;                             // from the first open site on
  bool m_holding = false;                               // an open site is held
};

/// The name every reader looks for.
inline constexpr const char* MORVA_ATTR_NAME = "tovari_attribute";
