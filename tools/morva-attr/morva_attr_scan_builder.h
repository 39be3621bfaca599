//------------------------------------------------------------------------------
// morva_attr_scan_builder.h
// What both source readers share: collecting sites and notes of one file.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_source_reader.h"

#include <string>

/// Where a token or text starts.
struct MORVA_ATTR_POSITION {
  int line = 1;   ///< 1-based line
  int column = 1; ///< 1-based byte column
};

/// Collects the results of reading one file.
///
/// Invariant: a site's text never holds a NUL character (the library takes C texts, so a NUL
/// would cut the text short unnoticed); such a text becomes a note instead.
class MORVA_ATTR_SCAN_BUILDER {
public:
  explicit MORVA_ATTR_SCAN_BUILDER(const std::string& file) : m_file(file) {}

  /// Adds an attribute whose place the reader filled in; an empty `site.file` is the read
  /// file's.
  void add_site(MORVA_ATTR_SITE site);
  /// Adds a remark at `where` of the read file.
  void add_note(MORVA_ATTR_POSITION where, const std::string& text);
  /// Adds a remark at `where`, which may be in another file (an included one).
  void add_note(const MORVA_ATTR_PLACE& where, const std::string& text);

  /// How many sites were added so far.
  std::size_t site_count() const { return m_scan.sites.size(); }
  /// The site added as number `index` (0-based), to complete it.
  MORVA_ATTR_SITE& site(std::size_t index) { return m_scan.sites[index]; }
  /// The name of the read file.
  const std::string& file() const { return m_file; }
  /// The collected results (moved out).
  MORVA_ATTR_SCAN take() { return std::move(m_scan); }

private:
  std::string m_file;
  MORVA_ATTR_SCAN m_scan;
};

/// The name every reader looks for.
inline constexpr const char* MORVA_ATTR_NAME = "tovari_attribute";
