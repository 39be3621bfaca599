//------------------------------------------------------------------------------
// gen_string.h
// General-utility stand-in: C-text helpers.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include <cstddef>

/// Length of `s`; 0 for null.
PLATFORM_API std::size_t gen_strlen(const char* s);
/// Copies `src` (null copies as empty) into `dst`, NUL included; returns `dst`.
PLATFORM_API char* gen_strcpy(char* dst, const char* src);
/// strcmp that orders null before every text.
PLATFORM_API int gen_strcmp(const char* a, const char* b);
/// ASCII case-insensitive strcmp that orders null before every text.
PLATFORM_API int gen_stricmp(const char* a, const char* b);
/// Lower-cases the ASCII letters of `s` in place; returns `s`.
PLATFORM_API char* gen_tolower(char* s);
