//------------------------------------------------------------------------------
// reader_test_support.h
// Checks shared by the source-reader tests: positions stated as "where this text starts".
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_source_reader.h"

#include <gtest/gtest.h>

#include <string>

/// The 1-based line and byte column of the first occurrence of `needle` in `source`.
inline std::pair<int, int> position_of(const std::string& source, const std::string& needle) {
  std::size_t offset = source.find(needle);
  EXPECT_NE(offset, std::string::npos) << "\"" << needle << "\" is not in the source";
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < offset && i < source.size(); ++i) {
    if (source[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

/// Expects `site`'s text to start where `needle` first occurs in `source`.
inline void expect_at(const MORVA_ATTR_SITE& site, const std::string& source,
                      const std::string& needle) {
  std::pair<int, int> where = position_of(source, needle);
  EXPECT_EQ(site.line, where.first) << "line of \"" << needle << "\"";
  EXPECT_EQ(site.column, where.second) << "column of \"" << needle << "\"";
}

/// Expects `note` to stand where `needle` first occurs in `source`.
inline void expect_note_at(const MORVA_ATTR_NOTE& note, const std::string& source,
                           const std::string& needle) {
  std::pair<int, int> where = position_of(source, needle);
  EXPECT_EQ(note.line, where.first) << "line of \"" << needle << "\"";
  EXPECT_EQ(note.column, where.second) << "column of \"" << needle << "\"";
}
