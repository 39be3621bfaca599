//------------------------------------------------------------------------------
// morva_attr_json_out.h
// JSON text written straight into a string, for reports of any size: no document tree is
// built, and the layout is that of nlohmann::json's dump.
//------------------------------------------------------------------------------
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// A JSON writer. With `indent` >= 0 items go on their own lines, nested `indent` spaces a
/// level below `depth` (the level the first value stands at) and keys are followed by ": ";
/// with -1 everything is on one line without blanks. Texts are escaped as JSON needs and
/// bytes that are not UTF-8 become U+FFFD, so the output is always valid UTF-8 JSON.
///
/// Invariants: every begin_* is closed by its end_*; in an object each value follows a
/// `key`; `m_counts` holds, per open container, how many items it has so far. Once every
/// container is closed the writer may write the next value (a report writes item after item
/// with one writer, keeping the room of its container counts).
class MORVA_ATTR_JSON_OUT {
public:
  /// A writer appending to `out`.
  MORVA_ATTR_JSON_OUT(std::string& out, int indent, int depth = 0)
      : m_out(out), m_indent(indent), m_depth(depth) {}

  /// Opens an object.
  MORVA_ATTR_JSON_OUT& begin_object() { return open('{'); }
  /// Closes the innermost object.
  MORVA_ATTR_JSON_OUT& end_object() { return close('}'); }
  /// Opens an array.
  MORVA_ATTR_JSON_OUT& begin_array() { return open('['); }
  /// Closes the innermost array.
  MORVA_ATTR_JSON_OUT& end_array() { return close(']'); }
  /// The key of the next member of the innermost object.
  MORVA_ATTR_JSON_OUT& key(std::string_view name);
  /// A text value.
  MORVA_ATTR_JSON_OUT& value(std::string_view text);
  /// A text value (a C text, not null).
  MORVA_ATTR_JSON_OUT& value(const char* text) { return value(std::string_view(text)); }
  /// A number.
  MORVA_ATTR_JSON_OUT& value(long long number);
  /// A number.
  MORVA_ATTR_JSON_OUT& value(int number) { return value(static_cast<long long>(number)); }
  /// true or false.
  MORVA_ATTR_JSON_OUT& value(bool flag);
  /// null.
  MORVA_ATTR_JSON_OUT& null();

  /// Appends `text` as a JSON string (quoted and escaped) to `out`.
  static void append_string(std::string& out, std::string_view text);

private:
  MORVA_ATTR_JSON_OUT& open(char bracket);
  MORVA_ATTR_JSON_OUT& close(char bracket);
  // Starts an item of the innermost container.
  void item();
  // What goes before an item or a closing bracket: a comma when `comma`, then (when
  // indenting) a line end and the indentation of `level`, as one view of a static text and
  // `extra` blanks more for an indentation deeper than that text holds.
  std::string_view separator(bool comma, std::size_t level, std::size_t& extra) const;
  // The separator of the next item of the innermost container (empty after a key and at the
  // top), counting the item.
  std::string_view item_separator(std::size_t& extra);
  void append_separator(std::string_view separator, std::size_t extra);

  std::string& m_out;
  int m_indent;
  int m_depth;
  std::vector<std::size_t> m_counts;
  bool m_after_key = false;
};
