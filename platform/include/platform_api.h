//------------------------------------------------------------------------------
// platform_api.h
// The platform libraries' own export macro and their printf-format check.
//------------------------------------------------------------------------------
#pragma once

/// Marks a class or function of the platform libraries' API: exported from the platform
/// DLL while it is built (SYNTH_MORVA_PLATFORM_BUILDING), imported by its users, and of
/// default visibility on ELF systems.
#if defined(_WIN32)
#if defined(SYNTH_MORVA_PLATFORM_BUILDING)
#define PLATFORM_API __declspec(dllexport)
#else
#define PLATFORM_API __declspec(dllimport)
#endif
#else
#define PLATFORM_API __attribute__((visibility("default")))
#endif

/// Lets GCC-compatible compilers check the printf-style format in argument `format_index`
/// against the arguments from `first_argument` on. The platform formats with the C99
/// conversions (%zu, %lld) everywhere; mingw's C++ runtime does too (its ANSI stdio), so
/// there the check follows gnu_printf instead of the Microsoft runtime's printf.
#if defined(__MINGW32__)
#define PLATFORM_PRINTF_FORMAT(format_index, first_argument)                                       \
  __attribute__((format(gnu_printf, format_index, first_argument)))
#elif defined(__GNUC__)
#define PLATFORM_PRINTF_FORMAT(format_index, first_argument)                                       \
  __attribute__((format(printf, format_index, first_argument)))
#else
#define PLATFORM_PRINTF_FORMAT(format_index, first_argument)
#endif
