//------------------------------------------------------------------------------
// morva_attr_verilog_chars.h
// The character classes of Verilog identifiers, shared by the preprocessor and the parser.
// Table lookups: they run for nearly every byte of a source, and the C library's classes
// depend on the locale, which Verilog's do not.
//------------------------------------------------------------------------------
#pragma once

#include <array>

namespace morva_attr_verilog {

/// Bit 1: may start a simple identifier (letter or "_"); bit 2: may continue one (letter,
/// digit, "_" or "$").
inline constexpr std::array<unsigned char, 256> IDENTIFIER_CLASSES = [] {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    classes[c] = static_cast<unsigned char>((letter || c == '_' ? 1 : 0) |
                                            (letter || digit || c == '_' || c == '$' ? 2 : 0));
  }
  return classes;
}();

} // namespace morva_attr_verilog

/// True for a character that may start a simple Verilog identifier.
inline bool morva_attr_is_identifier_start(char c) {
  return morva_attr_verilog::IDENTIFIER_CLASSES[static_cast<unsigned char>(c)] & 1;
}

/// True for a character that may continue a simple Verilog identifier.
inline bool morva_attr_is_identifier_char(char c) {
  return morva_attr_verilog::IDENTIFIER_CLASSES[static_cast<unsigned char>(c)] & 2;
}
