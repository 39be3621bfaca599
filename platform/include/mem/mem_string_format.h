//------------------------------------------------------------------------------
// mem_string_format.h
// Memory-library stand-in: printf-style formatting into a string.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include <cstdarg>
#include <string>

/// The text of `format` with its printf-style arguments, for example
/// mem_format_string("%s[%d]", "x", 3) is "x[3]".
PLATFORM_API std::string mem_format_string(const char* format, ...) PLATFORM_PRINTF_FORMAT(1, 2);

/// As mem_format_string, with the arguments in a va_list.
PLATFORM_API std::string mem_vformat_string(const char* format, va_list args);
