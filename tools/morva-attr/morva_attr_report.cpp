//------------------------------------------------------------------------------
// morva_attr_report.cpp
//------------------------------------------------------------------------------
#include "morva_attr_report.h"

#include <nlohmann/json.hpp>

namespace {

using JSON = nlohmann::ordered_json;

std::string place(const std::string& file, int line, int column) {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// The value as the attribute language would take it back: bare when it is one word.
std::string quoted_if_needed(const std::string& text) {
  bool bare = !text.empty() && text.find_first_of(" \t\r\n\"{};=,\\") == std::string::npos;
  if (bare)
    return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string plural(int count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

std::string summary(const MORVA_ATTR_RUN& run) {
  int attributes = run.attribute_count();
  int accepted = run.accepted_count();
  return plural(attributes, "attribute") + " checked: " + std::to_string(accepted) + " accepted, " +
         std::to_string(attributes - accepted) + " rejected; " +
         plural(run.error_count(), "error") + ", " + plural(run.warning_count(), "warning");
}

// The compilers' form; a message of the tool itself has no id to show.
std::string formatted(const MSG_RECORD& record) {
  std::string text = msg_format_record(record);
  const std::string no_id = " [0]";
  if (record.id == 0 && text.size() >= no_id.size() &&
      text.compare(text.size() - no_id.size(), no_id.size(), no_id) == 0)
    text.resize(text.size() - no_id.size());
  return text;
}

void print_result(std::ostream& out, const MORVA_ATTR_RESULT& result, bool quiet) {
  for (const MSG_RECORD& record : result.messages)
    out << formatted(record) << '\n';
  if (quiet)
    return;
  const MORVA_ATTR_SITE& site = result.site;
  for (const MORVA_ATTR_ASSIGNMENT& assignment : result.assignments)
    out << place(site.file, site.line, site.column)
        << "accepted: " << morva_attr_format_assignment(assignment) << '\n';
}

JSON optional_text(const std::optional<std::string>& text) {
  return text ? JSON(*text) : JSON(nullptr);
}

JSON text_or_null(const std::string& text) {
  return text.empty() ? JSON(nullptr) : JSON(text);
}

JSON number_or_null(int number) {
  return number == 0 ? JSON(nullptr) : JSON(number);
}

const char* severity(MSG_POST_TYPE type) {
  switch (type) {
  case MSG_POST_TYPE_ERROR:
    return "error";
  case MSG_POST_TYPE_WARNING:
    return "warning";
  case MSG_POST_TYPE_INFO:
    return "info";
  case MSG_POST_TYPE_DEBUG:
    break;
  }
  return "debug";
}

JSON json_of(const MORVA_ATTR_ASSIGNMENT& assignment) {
  return JSON{{"name", assignment.name},
              {"code", assignment.code},
              {"value", optional_text(assignment.value)},
              {"source", optional_text(assignment.source)},
              {"target", optional_text(assignment.target)},
              {"section", optional_text(assignment.section)}};
}

JSON json_of(const MSG_RECORD& record) {
  return JSON{{"id", record.id == 0 ? JSON(nullptr) : JSON(record.id)},
              {"severity", severity(record.type)},
              {"symbol", text_or_null(record.symbol)},
              {"text", record.text},
              {"file", text_or_null(record.file)},
              {"line", number_or_null(record.line)},
              {"column", number_or_null(record.column)}};
}

JSON json_of(const MORVA_ATTR_RESULT& result) {
  const MORVA_ATTR_SITE& site = result.site;
  JSON assignments = JSON::array();
  for (const MORVA_ATTR_ASSIGNMENT& assignment : result.assignments)
    assignments.push_back(json_of(assignment));
  JSON messages = JSON::array();
  for (const MSG_RECORD& record : result.messages)
    messages.push_back(json_of(record));
  bool instance = site.kind == MORVA_ATTR_KIND::INSTANCE;
  return JSON{{"file", site.file},
              {"line", site.line},
              {"column", site.column},
              {"kind", instance ? "instance" : "entity"},
              {"module", site.entity.empty() ? JSON(nullptr) : JSON(site.entity)},
              {"instance", instance ? JSON(site.instance) : JSON(nullptr)},
              {"text", site.text},
              {"accepted", result.accepted},
              {"assignments", assignments},
              {"messages", messages}};
}

JSON json_of(const MORVA_ATTR_NOTE& note) {
  return JSON{
      {"file", note.file}, {"line", note.line}, {"column", note.column}, {"text", note.text}};
}

} // namespace

std::string morva_attr_format_assignment(const MORVA_ATTR_ASSIGNMENT& assignment) {
  std::string out =
      assignment.name + " = " + (assignment.value ? quoted_if_needed(*assignment.value) : "");
  if (assignment.source)
    out += " -from " + quoted_if_needed(*assignment.source);
  if (assignment.target)
    out += " -to " + quoted_if_needed(*assignment.target);
  if (assignment.section)
    out += " -section_id " + quoted_if_needed(*assignment.section);
  return out;
}

void morva_attr_print_text(std::ostream& out, const MORVA_ATTR_RUN& run, bool quiet) {
  for (const MORVA_ATTR_INPUT_RESULT& input : run.inputs) {
    for (const MORVA_ATTR_NOTE& note : input.notes)
      out << place(note.file, note.line, note.column) << "warning: " << note.text << '\n';
    for (const MORVA_ATTR_RESULT& result : input.results)
      print_result(out, result, quiet);
  }
  if (!quiet)
    out << summary(run) << '\n';
}

void morva_attr_print_json(std::ostream& out, const MORVA_ATTR_RUN& run) {
  JSON attributes = JSON::array();
  JSON notes = JSON::array();
  for (const MORVA_ATTR_INPUT_RESULT& input : run.inputs) {
    for (const MORVA_ATTR_RESULT& result : input.results)
      attributes.push_back(json_of(result));
    for (const MORVA_ATTR_NOTE& note : input.notes)
      notes.push_back(json_of(note));
  }
  JSON document{{"attributes", attributes},
                {"notes", notes},
                {"errors", run.error_count()},
                {"warnings", run.warning_count()}};
  out << document.dump(2, ' ', false, JSON::error_handler_t::replace) << '\n';
}
