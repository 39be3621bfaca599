//------------------------------------------------------------------------------
// msg_location.h
// Source locations attached to messages.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include <string>

class MSG_TEXT_LOCATION_SCHEMA;

/// A name known to the message service, such as a source-file name.
class PLATFORM_API MSG_IDENTIFIER {
public:
  explicit MSG_IDENTIFIER(std::string text) : m_text(std::move(text)) {}

  /// The name as a C text; never null.
  const char* get_string() const { return m_text.c_str(); }

private:
  std::string m_text;
};

/// Where something comes from. Whoever creates a location deletes it.
class PLATFORM_API MSG_LOCATION_SCHEMA {
public:
  virtual ~MSG_LOCATION_SCHEMA() = default;

  /// The source file of the location; never null.
  virtual const MSG_IDENTIFIER* get_unmodified_source() const = 0;
  /// The location as a text location (file, line, column), or null when it is not one.
  virtual MSG_TEXT_LOCATION_SCHEMA* cast_to_text() { return nullptr; }
  /// The line, 0 when unknown.
  virtual int get_line() const { return 0; }
  /// The column, 0 when unknown.
  virtual int get_column() const { return 0; }
};

/// A location given by a file name, a line and a column (0 when there is no column).
class PLATFORM_API MSG_TEXT_LOCATION_SCHEMA : public MSG_LOCATION_SCHEMA {
public:
  MSG_TEXT_LOCATION_SCHEMA(const char* file, int line, int column = 0)
      : m_source(file ? file : ""), m_line(line), m_column(column) {}
  MSG_TEXT_LOCATION_SCHEMA(const MSG_TEXT_LOCATION_SCHEMA&) = default;
  MSG_TEXT_LOCATION_SCHEMA& operator=(const MSG_TEXT_LOCATION_SCHEMA&) = default;

  const MSG_IDENTIFIER* get_unmodified_source() const override { return &m_source; }
  MSG_TEXT_LOCATION_SCHEMA* cast_to_text() override { return this; }
  int get_line() const override { return m_line; }
  int get_column() const override { return m_column; }

private:
  MSG_IDENTIFIER m_source;
  int m_line;
  int m_column;
};
