//------------------------------------------------------------------------------
// morva_attr_sarif.cpp
//------------------------------------------------------------------------------
#include "morva_attr_sarif.h"

#include "morva_attr_json_out.h"
#include "morva_attr_paths.h"

#include "morva_msgs.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace {

using JSON = nlohmann::ordered_json;

// Catalogued rules take their decimal message id as rule id, so these two words cannot clash with
// them.
const char* const READER_RULE = "reader";
const char* const INTERNAL_RULE = "internal";

// The library's catalogue messages with their arguments named, in id order.
std::vector<std::unique_ptr<MSG_BASE>> catalogue_messages() {
  // This list decides which message ids count as catalogued. write_result files a message whose id
  // has no entry here under INTERNAL_RULE. The arguments in angle brackets are what the published
  // rule texts show in place of real names and values.
  std::vector<std::function<MSG_BASE*()>> makers = {
      [] { return MSG_MORVA::E::INVALID_ATTR_NAME("<name>"); },
      [] { return MSG_MORVA::W::OBSOLETE_ATTR_NAME("<name>"); },
      [] { return MSG_MORVA::E::INVALID_ATTR_VALUE("<value>", "<name>"); },
      [] { return MSG_MORVA::E::INVALID_ATTR_SECTION("<section>", "<name>"); },
      [] { return MSG_MORVA::E::PARSING_ERROR("<token>", 0); },
      [] { return MSG_MORVA::E::FULLY_SPECIFIED("<source>", "<target>"); },
      [] { return MSG_MORVA::E::INCOMPLETE_PT2PT(); },
      [] { return MSG_MORVA::E::MULTI_ASGN_SOURCE("<value>"); },
      [] { return MSG_MORVA::E::MULTI_ASGN_TARGET("<value>"); },
      [] { return MSG_MORVA::E::MULTI_ASGN_SECTION("<value>"); },
      [] { return MSG_MORVA::E::BAD_ATTR_VALUE("<value>"); },
      [] { return MSG_MORVA::E::INVALID_ENTITY_ASGN("<name>"); },
      [] { return MSG_MORVA::E::BAD_TOVARI_ATTRIBUTE("<attribute>"); },
      [] { return MSG_MORVA::E::BAD_INST_TOVARI_ATTRIBUTE("<attribute>", "<instance>"); },
  };
  std::vector<std::unique_ptr<MSG_BASE>> messages;
  // Each maker hands over a raw pointer, which the unique_ptr in the vector then owns.
  for (const auto& make : makers)
    messages.emplace_back(make());
  return messages;
}

// SARIF knows the levels error, warning and note.
const char* level_of(MSG_POST_TYPE type) {
  // "info" and "debug" both end up as "note".
  std::string severity = morva_attr_severity(type);
  return severity == "error" ? "error" : severity == "warning" ? "warning" : "note";
}

JSON rule(const std::string& id, const std::string& name, const std::string& text,
          const char* level) {
  // The doubled braces matter: nlohmann turns a list of key and value pairs into an object, while
  // a single pair such as {"text", text} would become a two-element array.
  return JSON{{"id", id},
              {"name", name},
              {"shortDescription", {{"text", text}}},
              {"defaultConfiguration", {{"level", level}}}};
}

// The symbolic id as a SARIF rule name: "EMORVA_INVALID_ATTR_NAME" -> "InvalidAttrName".
std::string rule_name(const std::string& symbol) {
  // The prefix up to the first underscore is dropped. For "EMORVA_INVALID_ATTR_NAME" the
  // underscore is at index 6 and copying starts at 7. A symbol without an underscore is converted
  // from its first character.
  std::size_t start = symbol.find('_');
  std::string name;
  bool upper = true;
  for (std::size_t i = start == std::string::npos ? 0 : start + 1; i < symbol.size(); ++i) {
    char c = symbol[i];
    if (c == '_') {
      upper = true;
      continue;
    }
    // The first letter of a word is copied as it stands, not raised to upper case. The cast to
    // unsigned char is needed because std::tolower is undefined for negative char values.
    name += upper ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    upper = false;
  }
  return name;
}

void write_location(MORVA_ATTR_JSON_OUT& json, const MORVA_ATTR_PLACE& place) {
  json.key("physicalLocation").begin_object();
  json.key("artifactLocation").begin_object().key("uri").value(morva_attr_sarif_uri(place.file));
  json.end_object();
  json.key("region").begin_object().key("startLine").value(std::max(1, place.line));
  if (place.column >= 1)
    json.key("startColumn").value(place.column);
  json.end_object();
  json.end_object();
}

void write_locations(MORVA_ATTR_JSON_OUT& json, const MORVA_ATTR_PLACE& place) {
  json.key("locations").begin_array().begin_object();
  write_location(json, place);
  json.end_object().end_array();
}

void write_message(MORVA_ATTR_JSON_OUT& json, const std::string& text) {
  json.key("message").begin_object().key("text").value(text).end_object();
}

class SARIF_WRITER : public MORVA_ATTR_WRITER {
public:
  // Writes the start of the log at once, up to the open results array, so constructing the writer
  // already produces output and `finish` must follow to make it valid JSON.
  SARIF_WRITER(std::ostream& out, const std::string& version) : m_out(out) {
    JSON rules = JSON::array();
    for (const std::unique_ptr<MSG_BASE>& message : catalogue_messages()) {
      // The size before push_back is the position the rule is about to take, which is what
      // ruleIndex in the results must refer to. Keep the two statements in this order.
      m_rule_index[message->get_id()] = static_cast<int>(rules.size());
      rules.push_back(rule(std::to_string(message->get_id()), rule_name(message->get_symbol()),
                           message->get_text(), level_of(message->get_type())));
    }
    m_reader_index = static_cast<int>(rules.size());
    rules.push_back(rule(READER_RULE, "ReaderRemark",
                         "The reader found something it could not check.", "warning"));
    m_internal_index = static_cast<int>(rules.size());
    rules.push_back(rule(INTERNAL_RULE, "InternalError",
                         "The synthesis library stopped with an internal error on an attribute.",
                         "error"));
    JSON driver{{"name", "morva-attr"}, {"version", version}, {"rules", rules}};
    // With the replace handler, bytes that are not UTF-8 become U+FFFD; the default handler would
    // throw.
    std::string head =
        JSON{{"tool", {{"driver", driver}}}}.dump(-1, ' ', false, JSON::error_handler_t::replace);
    // An indent of -1 gives compact text, so the last character is the closing brace of the run
    // object, with no line break after it.
    head.pop_back(); // the run object stays open for its results
    m_out << "{\"version\":\"2.1.0\",\"$schema\":"
             "\"https://json.schemastore.org/sarif-2.1.0.json\",\"runs\":["
          << head << ",\"results\":[";
  }

  void note(const MORVA_ATTR_NOTE& note, MORVA_ATTR_SOURCE_LINES& sources) override {
    // Must be set before in_utf16 runs, which looks up the source line through it.
    m_sources = &sources;
    MORVA_ATTR_JSON_OUT json = start_result();
    json.key("ruleId").value(READER_RULE).key("ruleIndex").value(m_reader_index);
    json.key("level").value("warning");
    write_message(json, note.text);
    write_locations(json, in_utf16(MORVA_ATTR_PLACE{note.file, note.line, note.column}));
    end_result(json);
  }

  void result(const MORVA_ATTR_RESULT& result, MORVA_ATTR_SOURCE_LINES& sources) override {
    m_sources = &sources;
    // An attribute without messages leaves no trace in the log, whether accepted or not.
    for (const MSG_RECORD& record : result.messages)
      write_result(record, result.site);
  }

  // Closes, in order, the results array, the run, the runs array and the document. With no results
  // the array is simply empty.
  void finish(const MORVA_ATTR_TOTALS&) override { m_out << "]}]}\n"; }

private:
  MORVA_ATTR_JSON_OUT start_result() {
    // The separator goes before each result but the first, so no trailing comma can arise and the
    // end need not be known in advance. The buffer is shared, so one result must be ended before
    // the next is started.
    m_buffer.assign(m_results++ == 0 ? "\n" : ",\n");
    MORVA_ATTR_JSON_OUT json(m_buffer, -1);
    json.begin_object();
    return json;
  }

  void end_result(MORVA_ATTR_JSON_OUT& json) {
    json.end_object();
    // The stream receives a result only once it is complete.
    m_out << m_buffer;
  }

  // The notes of a message as related locations: what would be right, the site's remarks
  // and what the attribute is attached to.
  void write_related(MORVA_ATTR_JSON_OUT& json, const MSG_RECORD& record,
                     const MORVA_ATTR_SITE& site) {
    std::vector<MORVA_ATTR_MESSAGE_NOTE> notes = morva_attr_message_notes(record, site);
    std::string attachment = morva_attr_attachment(site);
    if (!attachment.empty())
      notes.push_back(
          {MORVA_ATTR_PLACE{site.file, site.line, site.column}, "the attribute is " + attachment});
    // Without notes the relatedLocations key is left out altogether.
    if (notes.empty())
      return;
    json.key("relatedLocations").begin_array();
    for (std::size_t i = 0; i < notes.size(); ++i) {
      // The ids count from 0 within one result.
      json.begin_object().key("id").value(static_cast<long long>(i));
      write_location(json, in_utf16(notes[i].place));
      write_message(json, notes[i].text);
      json.end_object();
    }
    json.end_array();
  }

  void write_result(const MSG_RECORD& record, const MORVA_ATTR_SITE& site) {
    auto found = m_rule_index.find(record.id);
    bool catalogued = found != m_rule_index.end();
    // The message's own place wins. If it lacks a file or a positive line, the result points to
    // the attribute itself.
    bool placed = !record.file.empty() && record.line > 0;
    MORVA_ATTR_JSON_OUT json = start_result();
    if (catalogued)
      json.key("ruleId").value(std::to_string(record.id)).key("ruleIndex").value(found->second);
    else
      json.key("ruleId").value(INTERNAL_RULE).key("ruleIndex").value(m_internal_index);
    // The level comes from the posted record and so may differ from the default level of its rule.
    json.key("level").value(level_of(record.type));
    write_message(json, record.text);
    write_locations(json,
                    in_utf16(placed ? MORVA_ATTR_PLACE{record.file, record.line, record.column}
                                    : MORVA_ATTR_PLACE{site.file, site.line, site.column}));
    write_related(json, record, site);
    end_result(json);
  }

  // SARIF counts columns in UTF-16 code units; the tool counts bytes. Converted where the
  // source line can be had, else left as bytes (the same for ASCII text).
  MORVA_ATTR_PLACE in_utf16(MORVA_ATTR_PLACE place) const {
    // Column 1 is the same in both units and lower values mean no column, so neither needs a
    // lookup. Example: after a leading "é", two bytes in UTF-8 but one UTF-16 unit, byte column 3
    // becomes column 2.
    if (place.column > 1 && m_sources)
      if (std::optional<int> column = m_sources->utf16_column(place.file, place.line, place.column))
        place.column = *column;
    return place;
  }

  // Held by reference, so the stream must outlive the writer.
  std::ostream& m_out;
  // Message id to position in the rules array, filled once by the constructor.
  std::map<MSG_ID, int> m_rule_index;
  int m_reader_index = 0;
  int m_internal_index = 0;
  long long m_results = 0;
  std::string m_buffer;                         // one result's text, its room reused
  MORVA_ATTR_SOURCE_LINES* m_sources = nullptr; // of the input being written
};

bool unreserved(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

} // namespace

// Relative paths stay relative and are only escaped; rooted ones become file URIs.
std::string morva_attr_sarif_uri(const std::string& path) {
  static const char* const HEX = "0123456789ABCDEF";
  std::string out;
  std::size_t start = 0;
  if (morva_attr_is_rooted_path(path)) {
    bool drive = !morva_attr_is_path_separator(path[0]); // "C:" (rooted on Windows only)
    bool server = !drive && path.size() > 1 && morva_attr_is_path_separator(path[1]);
    out = drive ? "file:///" + path.substr(0, 2) : server ? "file:" : "file://";
    start = drive ? 2 : 0;
  }
  for (std::size_t i = start; i < path.size(); ++i) {
    // Unsigned, so that bytes from 0x80 up give valid indexes into HEX. Each byte of a multi-byte
    // character is escaped separately, "é" as %C3%A9.
    unsigned char byte = static_cast<unsigned char>(path[i]);
    if (morva_attr_is_path_separator(path[i])) {
      out += '/';
    } else if (unreserved(byte) && byte != '/') {
      out += static_cast<char>(byte);
    } else {
      out += '%';
      out += HEX[byte >> 4];
      out += HEX[byte & 15];
    }
  }
  return out;
}

std::unique_ptr<MORVA_ATTR_WRITER> morva_attr_sarif_writer(std::ostream& out,
                                                           const std::string& version) {
  return std::make_unique<SARIF_WRITER>(out, version);
}
