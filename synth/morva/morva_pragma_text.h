//------------------------------------------------------------------------------
// morva_pragma_text.h
// In-place rewrites of token texts of the attribute scanner: hex decoding of identifiers
// and the normalization of backslashes in front of nested quotes.
//------------------------------------------------------------------------------
#pragma once

/// The prefix that marks a hex-encoded identifier.
constexpr const char MORVA_HEX_IDENTIFIER_PREFIX[] = "hextoasciiidentifier";

/// True when `text` begins with MORVA_HEX_IDENTIFIER_PREFIX.
bool morva_is_hex_identifier(const char* text);

/// Decodes the digit pairs after the prefix of the NUL-terminated `text` into bytes written
/// from `text[0]`, ends them with a NUL and returns the decoded length as a C string. An odd
/// number of digits is the internal error "*src != 0".
int morva_decode_hex_identifier(char* text);

/// Normalizes the backslash runs in front of nested quotes of `text`, `length` characters
/// starting with the opening quote (the closing quote already dropped), so that a quote
/// nested at depth d keeps d backslashes. Returns the new length; `text[length]` is left alone.
int morva_normalize_nested_quotes(char* text, int length);
