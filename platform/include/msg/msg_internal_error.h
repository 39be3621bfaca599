//------------------------------------------------------------------------------
// msg_internal_error.h
// Internal-error report of the message service stand-in.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include <stdexcept>
#include <string>

/// The exception thrown by the handler that MSG_INTERNAL_ERROR::throw_on_report installs.
/// It carries the four values of the report, so tests can check the condition text.
struct PLATFORM_API MSG_INTERNAL_ERROR_EXCEPTION : std::runtime_error {
  MSG_INTERNAL_ERROR_EXCEPTION(const char* condition, const char* group, const char* source,
                               int line);

  std::string condition; ///< text of the failed condition
  std::string group;     ///< component that reported it, "MORVA" for the library
  std::string source;    ///< name of the source file holding the check
  int line;              ///< line of the check
};

/// Reports a broken invariant. A report never returns to its caller: the default handler
/// writes one line to standard error and aborts; another handler may throw; a handler that
/// returns is followed by abort().
class PLATFORM_API MSG_INTERNAL_ERROR {
public:
  /// A handler receives the condition text, the group, the source name and the line.
  using HANDLER = void (*)(const char* condition, const char* group, const char* source, int line);

  /// Reports the failed `condition` of `group` found in `source` at `line`.
  [[noreturn]] static void report(const char* condition, const char* group, const char* source,
                                  int line);

  /// Installs `handler` (null restores the default) and returns the previous one.
  static HANDLER set_handler(HANDLER handler);

  /// Installs a handler that throws MSG_INTERNAL_ERROR_EXCEPTION; returns the previous one.
  static HANDLER throw_on_report();
};
