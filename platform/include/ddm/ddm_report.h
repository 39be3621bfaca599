//------------------------------------------------------------------------------
// ddm_report.h
// Failed-assertion report of the design data model stand-in.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include <string>

/// How the design data model reports a failed assertion.
///
/// `detail::assert_at_line` formats the message and hands the report to the current
/// handler. The default handler posts the message as an error (located at the source name
/// and line) and then reports the condition as an internal error of group "DDM", which does
/// not return. A host or a test may install a handler that returns; the assertion's caller
/// then goes on, so it must leave its object in a sound state.
namespace DDM_REPORT {

/// A handler receives the condition text, the source name, the line and the formatted message.
using ASSERT_HANDLER = void (*)(const char* condition, const char* source, int line,
                                const std::string& message);

/// Installs `handler` (null restores the default) and returns the previous one.
PLATFORM_API ASSERT_HANDLER set_assert_handler(ASSERT_HANDLER handler);

/// The group under which the default handler reports the internal error.
constexpr const char* GROUP = "DDM";

namespace detail {

/// Reports that `condition` failed in `source` at `line`; the message is `format`
/// (printf-style) filled with the arguments.
PLATFORM_API PLATFORM_PRINTF_FORMAT(4, 5) void assert_at_line(const char* condition,
                                                              const char* source, int line,
                                                              const char* format, ...);

} // namespace detail
} // namespace DDM_REPORT
