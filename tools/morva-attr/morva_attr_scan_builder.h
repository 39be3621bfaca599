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

  /// Adds an attribute whose text starts at `where`.
  void add_site(MORVA_ATTR_POSITION where, MORVA_ATTR_KIND kind, const std::string& entity,
                const std::string& instance, const std::string& text);
  /// Adds a remark at `where`.
  void add_note(MORVA_ATTR_POSITION where, const std::string& text);

  /// The collected results (moved out).
  MORVA_ATTR_SCAN take() { return std::move(m_scan); }

private:
  std::string m_file;
  MORVA_ATTR_SCAN m_scan;
};

/// The name every reader looks for.
inline constexpr const char* MORVA_ATTR_NAME = "tovari_attribute";
