//------------------------------------------------------------------------------
// morva_msgs.h
// The library's message catalogue and its debug channel.
//------------------------------------------------------------------------------
#pragma once

#include "morva_export.h"
#include "msg/msg.h"

#include <cstring>
#include <fmt/format.h>
#include <fmt/printf.h>
#include <string>

/// The library's user messages, ids 271000 to 271013. Each factory returns a new message
/// with its text, arguments and id; the caller attaches a location, posts and deletes it.
class MORVA_EXPORT MSG_MORVA {
public:
  /// First and last id of the catalogue.
  static constexpr MSG_ID FIRST_ID = 271000;
  static constexpr MSG_ID LAST_ID = 271013;

  /// Errors.
  class MORVA_EXPORT E {
  public:
    /// 271000: the settings model knows no assignment `name`.
    static MSG_E* INVALID_ATTR_NAME(const std::string& name);
    /// 271002: `value` is not legal for assignment `name`.
    static MSG_E* INVALID_ATTR_VALUE(const std::string& value, const std::string& name);
    /// 271003: a section id was given for an assignment that takes none.
    static MSG_E* INVALID_ATTR_SECTION(const std::string& section, const std::string& name);
    /// 271004: the attribute string breaks the grammar; `column` is the scanner's column.
    static MSG_E* PARSING_ERROR(const std::string& token, int column);
    /// 271005: an instance attribute gives both a source and a target.
    static MSG_E* FULLY_SPECIFIED(const std::string& source, const std::string& target);
    /// 271006: an entity attribute gives a source without a target.
    static MSG_E* INCOMPLETE_PT2PT();
    /// 271007: "-from" occurs a second time in one statement.
    static MSG_E* MULTI_ASGN_SOURCE(const std::string& value);
    /// 271008: "-to" occurs a second time in one statement.
    static MSG_E* MULTI_ASGN_TARGET(const std::string& value);
    /// 271009: "-section_id" occurs a second time in one statement.
    static MSG_E* MULTI_ASGN_SECTION(const std::string& value);
    /// 271010: an option is followed by an unsupported character.
    static MSG_E* BAD_ATTR_VALUE(const std::string& value);
    /// 271011: the assignment may not be made on a design entity.
    static MSG_E* INVALID_ENTITY_ASGN(const std::string& name);
    /// 271012: an entity's attribute string fails to parse.
    static MSG_E* BAD_TOVARI_ATTRIBUTE(const std::string& attribute);
    /// 271013: an instance's attribute string fails to parse.
    static MSG_E* BAD_INST_TOVARI_ATTRIBUTE(const std::string& attribute,
                                            const std::string& instance);
  };

  /// Warnings.
  class MORVA_EXPORT W {
  public:
    /// 271001: an obsolete assignment is ignored; an MSG_W_NULL when 271001 is suppressed.
    static MSG_W* OBSOLETE_ATTR_NAME(const std::string& name);
  };
};

/// Whether trace text of group "MORVA" at `level` would be printed.
MORVA_EXPORT bool msg_vdebug_is_enabled(MSG_D_LEVEL level);

/// Prints an already formatted trace text in group "MORVA" at `level`, unchecked.
MORVA_EXPORT void msg_vdebug_print(MSG_D_LEVEL level, const std::string& text);

/// Prints trace text in group "MORVA" at `level` when that level is on; the text is only
/// formatted then. A format holding "{}" is formatted the fmt way, any other the printf way.
template <typename... ARGS>
void msg_vdebug_impl(MSG_D_LEVEL level, const char* format, const ARGS&... args) {
  if (!msg_vdebug_is_enabled(level))
    return;
  if (std::strstr(format, "{}"))
    msg_vdebug_print(level, fmt::format(fmt::runtime(format), args...));
  else
    msg_vdebug_print(level, fmt::sprintf(format, args...));
}
