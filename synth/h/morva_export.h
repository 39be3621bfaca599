//------------------------------------------------------------------------------
// morva_export.h
// The one export macro of the library's public API.
//------------------------------------------------------------------------------
#pragma once

/// Marks a class or function of the public API. The library builds with hidden default
/// visibility, so only what carries this macro is exported (dllexport on Windows).
#if defined(_WIN32)
#if defined(SYNTH_MORVA_BUILDING)
#define MORVA_EXPORT __declspec(dllexport)
#else
#define MORVA_EXPORT __declspec(dllimport)
#endif
#else
#define MORVA_EXPORT __attribute__((visibility("default")))
#endif
