//------------------------------------------------------------------------------
// morva_attr_report.cpp
//------------------------------------------------------------------------------
#include "morva_attr_report.h"

#include "morva_attr_hints.h"

#include "morva_attr_json_out.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

// Turns the checked attributes of a run into compiler-style text lines or into one JSON document.
// morva_attr_write_run drives either writer: input() merges an input's notes with its results
// through the virtual note() and result(), and finish() comes last, because it ends the output
// with the totals. The text writer puts out each note or result as it comes; the JSON writer
// streams the results but holds the notes back, since their array follows that of the attributes.
// Both take severities and the notes below a message from the same helpers, so the two forms
// agree.
const char* const BOLD = "\033[1m";
const char* const RED = "\033[1;31m";
const char* const MAGENTA = "\033[1;35m";
const char* const CYAN = "\033[1;36m";
const char* const GREEN = "\033[1;32m";
// A sequence without a number resets all attributes, bold and colour alike.
const char* const RESET = "\033[m";

// Appends the value as the attribute language would take it back: bare when it is one
// word, else quoted with its quotes and backslashes escaped.
void append_quoted_if_needed(std::string& out, const std::string& text) {
  // Empty text counts as not bare and comes out as "", so a value that is present but empty stays
  // visible. A backslash alone also forces the quotes: a\b becomes "a\\b".
  bool bare = !text.empty() && text.find_first_of(" \t\r\n\"{};=,\\") == std::string::npos;
  if (bare) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  out += '"';
}

// Only a count of exactly 1 takes the bare word: "0 errors", "1 error", "2 errors". The word must
// form its plural with s.
std::string plural(long long count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Rejected is the difference of two totals, not a count of its own: 3 attributes with 2 accepted
// give "3 attributes checked: 2 accepted, 1 rejected; ...".
std::string summary(const MORVA_ATTR_TOTALS& totals) {
  return plural(totals.attributes, "attribute") + " checked: " + std::to_string(totals.accepted) +
         " accepted, " + std::to_string(totals.attributes - totals.accepted) + " rejected; " +
         plural(totals.errors, "error") + ", " + plural(totals.warnings, "warning");
}

// Matches the words of morva_attr_severity and the writer's own "note" and "accepted"; what is not
// listed, such as "accepted", "info" and "debug", is green.
const char* colour_of(const std::string& severity) {
  if (severity == "error")
    return RED;
  if (severity == "warning")
    return MAGENTA;
  if (severity == "note")
    return CYAN;
  return GREEN;
}

// Appends `number` in decimal.
void append_number(std::string& out, long long number) {
  // A 64-bit number takes at most 20 characters with its sign, so the conversion cannot run out of
  // room and its error code needs no check. to_chars writes no terminator; the length comes from
  // the end pointer.
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  (void)error;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// Builds each note's or result's lines in one buffer whose room is reused, and writes them
// in one piece.
class TEXT_WRITER : public MORVA_ATTR_WRITER {
public:
  // The style is copied but the stream is only referred to, so it must outlive the writer.
  TEXT_WRITER(std::ostream& out, const MORVA_ATTR_TEXT_STYLE& style) : m_out(out), m_style(style) {}

  void note(const MORVA_ATTR_NOTE& note, MORVA_ATTR_SOURCE_LINES& sources) override {
    // begin_line returns the shared buffer itself, so the += adds the text right behind the
    // prefix. A note of the reader is shown as a warning.
    begin_line(note.file, note.line, note.column, "warning") += note.text;
    end_line();
    source_line(sources, note.file, note.line, note.column);
    flush();
  }

  void result(const MORVA_ATTR_RESULT& result, MORVA_ATTR_SOURCE_LINES& sources) override {
    const MORVA_ATTR_SITE& site = result.site;
    for (const MSG_RECORD& record : result.messages)
      print_message(record, site, sources);
    bool printed = !m_style.quiet && !result.assignments.empty();
    // What the attribute is attached to is told only when something else is printed for it. With
    // messages it is a note line after them; with assignments shown it also follows each one in
    // brackets; with both, it appears in both places.
    bool attached = !site.entity.empty() && (!result.messages.empty() || printed);
    if (attached && !result.messages.empty()) {
      // Both steps append to the same buffer, giving for example "the attribute is on instance u1
      // of ram in module top".
      morva_attr_append_attachment(
          begin_line(site.file, site.line, site.column, "note") += "the attribute is ", site);
      end_line();
    }
    print_assignments(result, attached);
    flush();
  }

  // Writes straight to the stream, which keeps the order because note() and result() each end with
  // a flush and leave no text in the buffer.
  void finish(const MORVA_ATTR_TOTALS& totals) override {
    if (!m_style.quiet)
      m_out << summary(totals) << '\n';
  }

private:
  // The accepted assignments of `result`, each followed by what it is attached to when
  // `attached`; none when quiet.
  void print_assignments(const MORVA_ATTR_RESULT& result, bool attached) {
    if (m_style.quiet)
      return;
    const MORVA_ATTR_SITE& site = result.site;
    for (const MORVA_ATTR_ASSIGNMENT& assignment : result.assignments) {
      morva_attr_append_assignment(begin_line(site.file, site.line, site.column, "accepted"),
                                   assignment);
      if (attached) {
        m_text += " (";
        morva_attr_append_attachment(m_text, site);
        m_text += ')';
      }
      end_line();
    }
  }

  // Adds a line without source text or caret below it, unlike a message or a reader's note.
  void emit(const MORVA_ATTR_PLACE& place, const char* severity, std::string_view text) {
    begin_line(place.file, place.line, place.column, severity) += text;
    end_line();
  }

  // Starts a line "file:line:column: severity: " (the place left out when there is no file),
  // the place in bold and the severity in its colour when colour is on; the caller appends
  // the text to what it returns and ends the line.
  std::string& begin_line(const std::string& file, long long line, long long column,
                          const char* severity) {
    if (!file.empty()) {
      if (m_style.color)
        m_text += BOLD;
      m_text += file;
      m_text += ':';
      append_number(m_text, line);
      m_text += ':';
      append_number(m_text, column);
      m_text += ": ";
      if (m_style.color)
        m_text += RESET;
    }
    if (m_style.color)
      m_text += colour_of(severity);
    m_text += severity;
    m_text += ':';
    if (m_style.color)
      m_text += RESET;
    m_text += ' ';
    return m_text;
  }

  void end_line() { m_text += '\n'; }

  // Writes the lines built so far.
  void flush() {
    m_out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
    m_text.clear();
  }

  // Goes below a finished line, so end_line must come first. When the line's text cannot be had,
  // the message simply stands without it.
  void source_line(MORVA_ATTR_SOURCE_LINES& sources, const std::string& file, long long line,
                   long long column) {
    if (!m_style.carets)
      return;
    if (std::optional<std::string_view> text = sources.line(file, line))
      morva_attr_append_caret_lines(m_text, *text, line, column, m_style.color);
  }

  // The library's message in the compilers' form: its text, then its id when it has one.
  void print_message(const MSG_RECORD& record, const MORVA_ATTR_SITE& site,
                     MORVA_ATTR_SOURCE_LINES& sources) {
    // The place is the record's own, without falling back on the site: a message without a file
    // starts with its severity. Only its notes borrow the site's place.
    begin_line(record.file, record.line, record.column, morva_attr_severity(record.type)) +=
        record.text;
    if (record.type != MSG_POST_TYPE_DEBUG && record.id != 0) {
      m_text += " [";
      append_number(m_text, record.id);
      m_text += ']';
    }
    end_line();
    source_line(sources, record.file, record.line, record.column);
    for (const MORVA_ATTR_MESSAGE_NOTE& note : morva_attr_message_notes(record, site))
      emit(note.place, "note", note.text);
  }

  std::ostream& m_out;
  MORVA_ATTR_TEXT_STYLE m_style;
  std::string m_text; // the lines being built, their room reused
};

// Absent becomes null while present but empty stays "", a difference text_or_null does not make.
// These helpers write the value for a key just written, so they must follow json.key directly.
void optional_text(MORVA_ATTR_JSON_OUT& json, const std::optional<std::string>& text) {
  text ? json.value(*text) : json.null();
}

void text_or_null(MORVA_ATTR_JSON_OUT& json, const std::string& text) {
  text.empty() ? json.null() : json.value(text);
}

void number_or_null(MORVA_ATTR_JSON_OUT& json, int number) {
  number == 0 ? json.null() : json.value(number);
}

void write_assignment(MORVA_ATTR_JSON_OUT& json, const MORVA_ATTR_ASSIGNMENT& assignment) {
  json.begin_object();
  json.key("name").value(assignment.name);
  json.key("code").value(assignment.code);
  optional_text(json.key("value"), assignment.value);
  optional_text(json.key("source"), assignment.source);
  optional_text(json.key("target"), assignment.target);
  optional_text(json.key("section"), assignment.section);
  json.end_object();
}

void write_note(MORVA_ATTR_JSON_OUT& json, const MORVA_ATTR_MESSAGE_NOTE& note) {
  json.begin_object();
  json.key("text").value(note.text);
  text_or_null(json.key("file"), note.place.file);
  number_or_null(json.key("line"), note.place.line);
  number_or_null(json.key("column"), note.place.column);
  json.end_object();
}

void write_message(MORVA_ATTR_JSON_OUT& json, const MSG_RECORD& record,
                   const MORVA_ATTR_SITE& site) {
  json.begin_object();
  // The id is kept for debug messages too, although the text form leaves it out there.
  number_or_null(json.key("id"), static_cast<int>(record.id));
  json.key("severity").value(morva_attr_severity(record.type));
  text_or_null(json.key("symbol"), record.symbol);
  json.key("text").value(record.text);
  text_or_null(json.key("file"), record.file);
  number_or_null(json.key("line"), record.line);
  number_or_null(json.key("column"), record.column);
  json.key("notes").begin_array();
  for (const MORVA_ATTR_MESSAGE_NOTE& note : morva_attr_message_notes(record, site))
    write_note(json, note);
  json.end_array();
  json.end_object();
}

void write_result(MORVA_ATTR_JSON_OUT& json, const MORVA_ATTR_RESULT& result) {
  const MORVA_ATTR_SITE& site = result.site;
  bool instance = site.kind == MORVA_ATTR_KIND::INSTANCE;
  json.begin_object();
  json.key("file").value(site.file);
  json.key("line").value(site.line);
  json.key("column").value(site.column);
  json.key("kind").value(instance ? "instance" : "entity");
  text_or_null(json.key("module"), site.entity);
  // Decided by the kind, not by the text: an instance with an empty name gives "", and only an
  // attribute on an entity gives null. The module type, in contrast, is null whenever it is empty.
  instance ? json.key("instance").value(site.instance) : json.key("instance").null();
  text_or_null(json.key("module_type"), instance ? site.module_type : std::string());
  json.key("text").value(site.text.str());
  json.key("accepted").value(result.accepted);
  json.key("assignments").begin_array();
  for (const MORVA_ATTR_ASSIGNMENT& assignment : result.assignments)
    write_assignment(json, assignment);
  json.end_array();
  json.key("messages").begin_array();
  for (const MSG_RECORD& record : result.messages)
    write_message(json, record, site);
  json.end_array();
  json.end_object();
}

void write_reader_note(MORVA_ATTR_JSON_OUT& json, const MORVA_ATTR_NOTE& note) {
  json.begin_object();
  json.key("file").value(note.file);
  json.key("line").value(note.line);
  json.key("column").value(note.column);
  json.key("text").value(note.text);
  json.end_object();
}

// An item of the document's top-level arrays, laid out as the document's two-space
// indentation places it, written by `json` (which appends to `buffer` at depth 2).
template <typename ITEM, typename WRITE>
const std::string& array_item(MORVA_ATTR_JSON_OUT& json, std::string& buffer, const ITEM& item,
                              WRITE write) {
  // Replaces the previous item and supplies the first line's indentation, two levels of two
  // blanks. The returned text is the shared buffer, so it must be used before the next item is
  // built.
  buffer.assign("    ");
  write(json, item);
  return buffer;
}

// Text held until it can be written: in memory up to a limit, then in a temporary file.
class SPOOL {
public:
  static constexpr std::size_t IN_MEMORY = 1u << 20;

  SPOOL() = default;
  ~SPOOL() {
    // Closing a file from tmpfile also removes it.
    if (m_file)
      std::fclose(m_file);
  }
  SPOOL(const SPOOL&) = delete;
  SPOOL& operator=(const SPOOL&) = delete;

  // Once the held text passes the limit, all of it moves to the file and memory starts afresh, so
  // the file has the earlier text and memory the later. With pieces of 700,000 bytes, the second
  // brings the total to 1,400,000 and both move out; the third waits in memory. If no temporary
  // file can be made, the text stays in memory and the next add tries again.
  void add(const std::string& text) {
    // Kept as a flag because m_memory is also empty right after a move to the file.
    m_empty = false;
    m_memory += text;
    if (m_memory.size() > IN_MEMORY && (m_file || (m_file = std::tmpfile()))) {
      std::fwrite(m_memory.data(), 1, m_memory.size(), m_file);
      m_memory.clear();
    }
  }
  bool empty() const { return m_empty; }

  // Copies everything held to `out`; false when the temporary file failed.
  bool copy_to(std::ostream& out) {
    bool ok = true;
    if (m_file) {
      // Must come before the rewind, which clears the error indicator. The flush brings out
      // failures of writes still buffered, and ferror those of the earlier fwrite calls, whose
      // results add() does not look at.
      ok = std::fflush(m_file) == 0 && !std::ferror(m_file);
      std::rewind(m_file);
      char chunk[65536];
      std::size_t count;
      while ((count = std::fread(chunk, 1, sizeof chunk, m_file)) > 0)
        out.write(chunk, static_cast<std::streamsize>(count));
      // Reading ends alike at the end of the file and on an error; this tells the two apart.
      ok = ok && !std::ferror(m_file);
    }
    // Memory comes last because it holds what was added after the last move to the file.
    out << m_memory;
    return ok;
  }

private:
  std::string m_memory;
  std::FILE* m_file = nullptr;
  bool m_empty = true;
};

// Separators go before each item except the first, so no comma is left before a closing bracket.
class JSON_WRITER : public MORVA_ATTR_WRITER {
public:
  explicit JSON_WRITER(std::ostream& out) : m_out(out) {}

  void result(const MORVA_ATTR_RESULT& result, MORVA_ATTR_SOURCE_LINES&) override {
    // The count doubles as the sign that the document is open: the first result writes the opening
    // brace and the array's head, later ones only a comma.
    m_out << (m_attributes == 0 ? "{\n  \"attributes\": [\n" : ",\n")
          << array_item(m_json, m_buffer, result, write_result);
    ++m_attributes;
  }

  void note(const MORVA_ATTR_NOTE& note, MORVA_ATTR_SOURCE_LINES&) override {
    // The separators are held along with the notes, so finish() can copy the held text as it is.
    if (!m_notes.empty())
      m_notes.add(",\n");
    m_notes.add(array_item(m_json, m_buffer, note, write_reader_note));
  }

  void finish(const MORVA_ATTR_TOTALS& totals) override {
    // Without a result the document has not been opened yet, so the opening brace is written here
    // with an empty array.
    m_out << (m_attributes == 0 ? "{\n  \"attributes\": [],\n" : "\n  ],\n");
    if (m_notes.empty()) {
      m_out << "  \"notes\": [],\n";
    } else {
      m_out << "  \"notes\": [\n";
      // A failed temporary file is reported as a failure of the output stream, where the caller
      // can see it; the insertions after it then write nothing.
      if (!m_notes.copy_to(m_out))
        m_out.setstate(std::ios::badbit);
      m_out << "\n  ],\n";
    }
    m_out << "  \"errors\": " << totals.errors << ",\n  \"warnings\": " << totals.warnings
          << "\n}\n";
  }

private:
  std::ostream& m_out;
  long long m_attributes = 0;
  SPOOL m_notes;
  std::string m_buffer;                       // one item's text, its room reused
  // Declared after m_buffer, which it is given at construction. Its depth and indentation must
  // match the four blanks that array_item puts first.
  MORVA_ATTR_JSON_OUT m_json{m_buffer, 2, 2}; // writes the items into it
};

} // namespace

// Writes the notes that come before `site`, or all that remain when it is null. `next` is carried
// from call to call, so a note is written once. It stops at the first note that is not before the
// site, which relies on notes and results being in the same order.
void MORVA_ATTR_WRITER::notes_up_to(const std::vector<MORVA_ATTR_NOTE>& notes, std::size_t& next,
                                    const MORVA_ATTR_SITE* site, MORVA_ATTR_SOURCE_LINES& sources) {
  for (; next < notes.size(); ++next) {
    const MORVA_ATTR_NOTE& pending = notes[next];
    if (site && !morva_attr_note_before(pending, *site))
      return;
    note(pending, sources);
  }
}

void MORVA_ATTR_WRITER::input(const MORVA_ATTR_INPUT_RESULT& input,
                              MORVA_ATTR_SOURCE_LINES& sources) {
  std::size_t next_note = 0;
  for (const MORVA_ATTR_RESULT& result : input.results) {
    notes_up_to(input.notes, next_note, &result.site, sources);
    // The loop variable hides the method of the same name, hence this->.
    this->result(result, sources);
  }
  notes_up_to(input.notes, next_note, nullptr, sources);
}

// The switch has no default, so a type outside the listed ones also ends as "debug". colour_of
// compares these words, so a change here must be made there too.
const char* morva_attr_severity(MSG_POST_TYPE type) {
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

// Appends nothing when the entity is not known. An attribute on a module gives "on module top",
// one on an instance "on instance u1 of ram in module top", without the "of" part when the type is
// empty. A language other than VHDL gives "module".
std::string& morva_attr_append_attachment(std::string& out, const MORVA_ATTR_SITE& site) {
  if (site.entity.empty())
    return out;
  bool vhdl = morva_attr_language_of(site.file) == MORVA_HDL_LANGUAGE::VHDL;
  out += "on";
  if (site.kind == MORVA_ATTR_KIND::INSTANCE) {
    out += " instance ";
    out += site.instance;
    if (!site.module_type.empty()) {
      out += " of ";
      out += site.module_type;
    }
    out += " in";
  }
  out += vhdl ? " entity " : " module ";
  out += site.entity;
  return out;
}

std::string morva_attr_attachment(const MORVA_ATTR_SITE& site) {
  std::string text;
  return morva_attr_append_attachment(text, site);
}

std::vector<MORVA_ATTR_MESSAGE_NOTE> morva_attr_message_notes(const MSG_RECORD& record,
                                                              const MORVA_ATTR_SITE& site) {
  std::vector<MORVA_ATTR_MESSAGE_NOTE> notes;
  MORVA_ATTR_PLACE at{record.file.empty() ? site.file : record.file,
                      record.line == 0 ? site.line : record.line,
                      record.column == 0 ? site.column : record.column};
  // The hints belong to a temporary that lives as long as the loop, so their texts can be moved
  // out.
  for (std::string& hint : morva_attr_hints(record, site))
    notes.push_back({at, std::move(hint)});
  // Copied, because the site is used again for its other messages; each of them repeats the
  // related places after its own hints.
  for (const MORVA_ATTR_RELATED& related : site.related)
    notes.push_back({related.place, related.text});
  return notes;
}

// Options that are absent leave no trace: value "a b" and target q give NAME = "a b" -to q.
// Without a value the equals sign still stands.
std::string& morva_attr_append_assignment(std::string& out,
                                          const MORVA_ATTR_ASSIGNMENT& assignment) {
  out += assignment.name;
  out += " = ";
  if (assignment.value)
    append_quoted_if_needed(out, *assignment.value);
  // Refers to the optionals instead of copying their texts; the order here is the order of the
  // options in the output.
  const std::pair<const char*, const std::optional<std::string>&> options[] = {
      {" -from ", assignment.source},
      {" -to ", assignment.target},
      {" -section_id ", assignment.section}};
  for (const auto& [word, value] : options) {
    if (value) {
      out += word;
      append_quoted_if_needed(out, *value);
    }
  }
  return out;
}

std::string morva_attr_format_assignment(const MORVA_ATTR_ASSIGNMENT& assignment) {
  std::string out;
  return morva_attr_append_assignment(out, assignment);
}

// The writer keeps a reference to `out`, which must outlive it.
std::unique_ptr<MORVA_ATTR_WRITER> morva_attr_text_writer(std::ostream& out,
                                                          const MORVA_ATTR_TEXT_STYLE& style) {
  return std::make_unique<TEXT_WRITER>(out, style);
}

std::unique_ptr<MORVA_ATTR_WRITER> morva_attr_json_writer(std::ostream& out) {
  return std::make_unique<JSON_WRITER>(out);
}

void morva_attr_write_run(MORVA_ATTR_WRITER& writer, const MORVA_ATTR_RUN& run) {
  MORVA_ATTR_SOURCE_LINES sources;
  for (const MORVA_ATTR_INPUT_RESULT& input : run.inputs)
    writer.input(input, sources);
  // Called even for a run without inputs, so that the JSON form is still a whole document.
  writer.finish(run.totals());
}

void morva_attr_print_text(std::ostream& out, const MORVA_ATTR_RUN& run, bool quiet) {
  MORVA_ATTR_TEXT_STYLE style;
  style.quiet = quiet;
  // The temporary writer lives until the end of this statement, which covers the whole run. Colour
  // and carets stay at the style's defaults.
  morva_attr_write_run(*morva_attr_text_writer(out, style), run);
}

void morva_attr_print_json(std::ostream& out, const MORVA_ATTR_RUN& run) {
  morva_attr_write_run(*morva_attr_json_writer(out), run);
}
