//------------------------------------------------------------------------------
// gen_main_program.h
// General-utility stand-in: the host's main-program support, which a library's load
// entry consults on Windows (exception handling, termination mark, host callbacks).
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

/// Handles a structured exception given its code; may be absent.
using GEN_SE_CALLBACK = void (*)(unsigned int code);
/// Ends the process in the host's own way; may be absent.
using GEN_TERMINATOR_CALLBACK = void (*)();

/// Whether the host's exception handling is on (off unless a host switched it on).
PLATFORM_API bool gen_main_exception_handling_on();
/// Switches the host's exception handling on or off (host side).
PLATFORM_API void gen_main_set_exception_handling(bool on);

/// Sets the termination mark to `value` and returns its previous value.
PLATFORM_API bool gen_main_set_termination_mark(bool value);
/// Whether termination has begun.
PLATFORM_API bool gen_main_termination_begun();

/// The host's structured-exception callback, or null.
PLATFORM_API GEN_SE_CALLBACK gen_main_se_callback();
/// The host's terminator callback, or null.
PLATFORM_API GEN_TERMINATOR_CALLBACK gen_main_terminator_callback();
/// Installs the host callbacks (host side); null removes one.
PLATFORM_API void gen_main_set_callbacks(GEN_SE_CALLBACK se, GEN_TERMINATOR_CALLBACK terminator);
