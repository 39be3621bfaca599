//------------------------------------------------------------------------------
// gen_string.h
// General-utility stand-in: C-text helpers.
//------------------------------------------------------------------------------
#pragma once

#include <cstddef>

/// Length of `s`; 0 for null.
std::size_t gen_strlen(const char* s);
/// Copies `src` (null copies as empty) into `dst`, NUL included; returns `dst`.
char* gen_strcpy(char* dst, const char* src);
/// strcmp that orders null before every text.
int gen_strcmp(const char* a, const char* b);
/// ASCII case-insensitive strcmp that orders null before every text.
int gen_stricmp(const char* a, const char* b);
/// Lower-cases the ASCII letters of `s` in place; returns `s`.
char* gen_tolower(char* s);
