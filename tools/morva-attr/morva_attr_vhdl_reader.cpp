//------------------------------------------------------------------------------
// morva_attr_vhdl_reader.cpp
// Reads the tovari_attribute texts of VHDL sources: the attribute statements
//   attribute tovari_attribute of NAME : entity is "...";
//   attribute tovari_attribute of LABEL, ... : label is "..." & "...";
// The lexer knows comments (also VHDL-2008 block comments), strings with doubled quotes,
// character literals apart from the attribute tick, and extended identifiers.
//------------------------------------------------------------------------------
#include "morva_attr_cursor.h"
#include "morva_attr_scan_builder.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

enum class TOKEN_KIND {
  END,
  IDENTIFIER, ///< basic or extended identifier, reserved words included
  STRING,     ///< string literal, decoded
  CHARACTER,  ///< character literal such as '"'
  PUNCT,      ///< one other character
  OTHER,      ///< numbers
};

// A token views the source it was read from (a string literal's decoded text is its own).
struct TOKEN {
  TOKEN_KIND kind = TOKEN_KIND::END;
  std::string_view text;                   ///< as written (strings: the opening quote)
  std::string value;                       ///< strings: the decoded characters
  std::size_t offset = 0;                  ///< source offset of the first character
  MORVA_ATTR_POSITION start;               ///< first character of the token
  MORVA_ATTR_POSITION body;                ///< strings: first character after the opening quote
  std::vector<MORVA_ATTR_TEXT_SPAN> spans; ///< strings: where the decoded characters stand
  bool terminated = true;                  ///< strings and extended identifiers: closing mark found
};

char lower_char(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool is_letter(char c) {
  return std::isalpha(static_cast<unsigned char>(c));
}

bool is_identifier_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool is_extended(std::string_view name) {
  return !name.empty() && name[0] == '\\';
}

// True when `a` and `b` are the same letters in any case. (An extended identifier, which
// starts with a backslash, is then never a word.)
bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower_char(a[i]) != lower_char(b[i]))
      return false;
  return true;
}

// A basic identifier in lower case; empty for an extended one (which keeps its case).
std::string lower_word(std::string_view name) {
  std::string lower;
  if (is_extended(name))
    return lower;
  for (char c : name)
    lower += lower_char(c);
  return lower;
}

// The reserved words of VHDL-2008 (PSL's included). After any of them a quote opens a
// character literal, not an attribute name ("when '1'", "range '0' to '9'", "transport
// '\"'"): no attribute name is a reserved word. A quote after any other identifier is the
// attribute tick.
bool is_reserved(std::string_view name) {
  static const std::unordered_set<std::string_view> words = {
      "abs",
      "access",
      "after",
      "alias",
      "all",
      "and",
      "architecture",
      "array",
      "assert",
      "assume",
      "assume_guarantee",
      "attribute",
      "begin",
      "block",
      "body",
      "buffer",
      "bus",
      "case",
      "component",
      "configuration",
      "constant",
      "context",
      "cover",
      "default",
      "disconnect",
      "downto",
      "else",
      "elsif",
      "end",
      "entity",
      "exit",
      "fairness",
      "file",
      "for",
      "force",
      "function",
      "generate",
      "generic",
      "group",
      "guarded",
      "if",
      "impure",
      "in",
      "inertial",
      "inout",
      "is",
      "label",
      "library",
      "linkage",
      "literal",
      "loop",
      "map",
      "mod",
      "nand",
      "new",
      "next",
      "nor",
      "not",
      "null",
      "of",
      "on",
      "open",
      "or",
      "others",
      "out",
      "package",
      "parameter",
      "port",
      "postponed",
      "procedure",
      "process",
      "property",
      "protected",
      "pure",
      "range",
      "record",
      "register",
      "reject",
      "release",
      "rem",
      "report",
      "restrict",
      "restrict_guarantee",
      "return",
      "rol",
      "ror",
      "select",
      "sequence",
      "severity",
      "shared",
      "signal",
      "sla",
      "sll",
      "sra",
      "srl",
      "strong",
      "subtype",
      "then",
      "to",
      "transport",
      "type",
      "unaffected",
      "units",
      "until",
      "use",
      "variable",
      "vmode",
      "vprop",
      "vunit",
      "wait",
      "when",
      "while",
      "with",
      "xnor",
      "xor",
  };
  constexpr std::size_t longest = 18; // "restrict_guarantee"
  if (name.size() > longest || is_extended(name))
    return false;
  char lower[longest];
  for (std::size_t i = 0; i < name.size(); ++i)
    lower[i] = lower_char(name[i]);
  return words.count(std::string_view(lower, name.size())) != 0;
}

//------------------------------------------------------------------------------
// Lexer
//------------------------------------------------------------------------------

// Cheap to copy (a cursor and the previous token's kind and text, which view the source), so
// that a copy reads a stretch of the source again.
class VHDL_LEXER {
public:
  /// Reads `source`, reporting notes to `scan` (none when it is null).
  VHDL_LEXER(std::string_view source, MORVA_ATTR_SCAN_BUILDER* scan)
      : m_cursor(source), m_scan(scan) {}

  /// Stops reporting notes (for a copy that reads again, so nothing is reported twice).
  void mute() { m_scan = nullptr; }

  TOKEN next() {
    skip_blanks_and_comments();
    TOKEN token;
    token.start = {m_cursor.line(), m_cursor.column()};
    token.offset = m_cursor.offset();
    if (m_cursor.at_end())
      return remember(token);
    char c = m_cursor.peek();
    if (c == '"')
      read_string(token);
    else if (is_letter(c))
      read_identifier(token);
    else if (c == '\\')
      read_extended_identifier(token);
    else if (std::isdigit(static_cast<unsigned char>(c)))
      read_number(token);
    else if (c == '\'' && m_cursor.peek(2) == '\'' && !tick_allowed())
      read_character(token);
    else
      read_punct(token);
    if (token.kind != TOKEN_KIND::STRING)
      token.text = m_cursor.since(token.offset);
    return remember(token);
  }

private:
  TOKEN remember(TOKEN& token) {
    m_previous_kind = token.kind;
    m_previous_text = token.text;
    return std::move(token);
  }

  // A quote right after a name, ")" or "]" is the attribute tick ("s'length",
  // "t'('0')"); elsewhere it opens a character literal.
  bool tick_allowed() const {
    if (m_previous_kind == TOKEN_KIND::IDENTIFIER)
      return !is_reserved(m_previous_text);
    if (m_previous_kind == TOKEN_KIND::PUNCT)
      return m_previous_text == ")" || m_previous_text == "]";
    return false;
  }

  void skip_blanks_and_comments() {
    MORVA_ATTR_POSITION open;
    if (!m_cursor.skip_blanks_and_comments("--", open.line, open.column))
      note(open, "unterminated comment");
  }

  void read_identifier(TOKEN& token) {
    token.kind = TOKEN_KIND::IDENTIFIER;
    while (is_identifier_char(m_cursor.peek()))
      m_cursor.take();
  }

  // "\a b\" with "\\" for a backslash inside; kept as written, since extended identifiers
  // are case sensitive.
  void read_extended_identifier(TOKEN& token) {
    token.kind = TOKEN_KIND::IDENTIFIER;
    m_cursor.take();
    token.terminated = false;
    while (!m_cursor.at_end() && m_cursor.peek() != '\n') {
      char c = m_cursor.take();
      if (c != '\\')
        continue;
      if (m_cursor.peek() != '\\') {
        token.terminated = true;
        break;
      }
      m_cursor.take();
    }
    if (!token.terminated)
      note(token.start, "unterminated extended identifier");
  }

  // Decimal and based literals ("16#FF#", "2#1010#E3", "1.5e-3"); only skipped.
  void read_number(TOKEN& token) {
    token.kind = TOKEN_KIND::OTHER;
    while (is_identifier_char(m_cursor.peek()) || m_cursor.peek() == '#' ||
           (m_cursor.peek() == '.' && std::isdigit(static_cast<unsigned char>(m_cursor.peek(1)))))
      m_cursor.take();
  }

  void read_punct(TOKEN& token) {
    token.kind = TOKEN_KIND::PUNCT;
    m_cursor.take();
  }

  void read_character(TOKEN& token) {
    token.kind = TOKEN_KIND::CHARACTER;
    m_cursor.skip(3);
  }

  // A doubled quote stands for one quote (placed at its first quote, so that the
  // characters after it start a new span); a line end before the closing quote ends the
  // literal with a note.
  void read_string(TOKEN& token) {
    token.kind = TOKEN_KIND::STRING;
    m_cursor.take();
    token.text = m_cursor.since(token.offset);
    token.body = {m_cursor.line(), m_cursor.column()};
    token.spans.push_back(MORVA_ATTR_TEXT_SPAN{0, "", token.body.line, token.body.column});
    for (;;) {
      if (m_cursor.at_end() || m_cursor.peek() == '\n') {
        token.terminated = false;
        note(token.start, "unterminated string literal");
        return;
      }
      char c = m_cursor.take();
      if (c == '"') {
        if (m_cursor.peek() != '"')
          return;
        m_cursor.take();
        token.value += c;
        token.spans.push_back(
            MORVA_ATTR_TEXT_SPAN{token.value.size(), "", m_cursor.line(), m_cursor.column()});
        continue;
      }
      token.value += c;
    }
  }

  void note(MORVA_ATTR_POSITION where, const char* text) {
    if (m_scan)
      m_scan->add_note(where, text);
  }

  MORVA_ATTR_CURSOR m_cursor;
  MORVA_ATTR_SCAN_BUILDER* m_scan; // null when muted
  TOKEN_KIND m_previous_kind = TOKEN_KIND::END;
  std::string_view m_previous_text; // the previous token as written
};

//------------------------------------------------------------------------------
// Parser
//------------------------------------------------------------------------------

bool is_word(const TOKEN& token, const char* word) {
  return token.kind == TOKEN_KIND::IDENTIFIER && same_letters(token.text, word);
}

bool is_punct(const TOKEN& token, const char* text) {
  return token.kind == TOKEN_KIND::PUNCT && token.text == text;
}

// After a label: "NAME : [component] TYPE port/generic map" or "NAME : entity LIB.TYPE"
// instantiates TYPE under label NAME. Reads on from the ":" and returns TYPE as written, or
// an empty text when the tokens make no instance statement (a signal declaration, a
// process label); `token` is then the first token not taken.
std::string_view read_instance(VHDL_LEXER& lexer, TOKEN& token) {
  token = lexer.next();
  if (!is_punct(token, ":"))
    return {};
  token = lexer.next();
  bool keyword =
      is_word(token, "component") || is_word(token, "entity") || is_word(token, "configuration");
  bool entity = is_word(token, "entity");
  if (keyword)
    token = lexer.next();
  if (token.kind != TOKEN_KIND::IDENTIFIER || is_reserved(token.text))
    return {};
  std::string_view type = token.text;
  token = lexer.next();
  if (entity && is_punct(token, ".")) {
    token = lexer.next();
    if (token.kind != TOKEN_KIND::IDENTIFIER)
      return {};
    type = token.text;
    token = lexer.next();
  }
  if (keyword || is_word(token, "port") || is_word(token, "generic"))
    return type;
  return {};
}

// The label (an identifier) that starts at `offset` of `source`, as written.
std::string_view label_at(std::string_view source, std::size_t offset) {
  return VHDL_LEXER(source.substr(offset), nullptr).next().text;
}

// The type that the instance statement whose label starts at `offset` of `source`
// instantiates (read again as read_instance read it the first time).
std::string_view type_at(std::string_view source, std::size_t offset) {
  VHDL_LEXER lexer(source.substr(offset), nullptr);
  lexer.next();
  TOKEN after;
  return read_instance(lexer, after);
}

// Labels compare without case; extended identifiers keep theirs.
bool same_label(std::string_view a, std::string_view b) {
  if (is_extended(a) || is_extended(b))
    return a == b;
  return same_letters(a, b);
}

std::size_t label_hash(std::string_view label) {
  bool keep_case = is_extended(label);
  std::uint64_t hash = 14695981039346656037ull; // FNV-1a
  for (char c : label) {
    hash ^= static_cast<unsigned char>(keep_case ? c : lower_char(c));
    hash *= 1099511628211ull;
  }
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9ull;
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

// The last instance statement of each label in a stretch of a design unit, kept as the
// source offset of its label: label and type are read again from the source when asked.
// An open-addressing table of 32-bit words (two per slot in a source of 4 GiB or more), at
// most three quarters full, so a label costs 5 to 11 bytes (16 while the table grows).
//
// Invariants: the number of slots is 0 or a power of two; a slot holds 0 (free) or the
// offset plus one; no two slots hold the same label.
class LAST_STATEMENTS {
public:
  /// What find returns for a label without a statement.
  static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

  /// Labels of `source`, which must outlive the table.
  explicit LAST_STATEMENTS(std::string_view source)
      : m_source(source), m_words_per_slot(source.size() < 0xffffffffu ? 1 : 2) {}

  /// The statement whose label `label` starts at `offset` is the last one of that label.
  void record(std::string_view label, std::size_t offset) {
    if ((m_count + 1) * 4 > slots() * 3)
      grow();
    std::size_t slot = find_slot(label);
    if (stored(slot) == 0)
      ++m_count;
    store(slot, offset + 1);
  }

  /// The offset of the label of `label`'s last statement recorded, or NONE.
  std::size_t find(std::string_view label) const {
    if (m_count == 0)
      return NONE;
    std::size_t stored_offset = stored(find_slot(label));
    return stored_offset == 0 ? NONE : stored_offset - 1;
  }

  /// Forgets every statement (and gives the memory back).
  void clear() {
    m_words = {};
    m_count = 0;
  }

private:
  std::size_t slots() const { return m_words.size() / m_words_per_slot; }

  std::size_t stored(std::size_t slot) const { return stored(m_words, slot); }

  // The value of `slot` in `words`, a slot array of this table's width.
  std::size_t stored(const std::vector<std::uint32_t>& words, std::size_t slot) const {
    if (m_words_per_slot == 1)
      return words[slot];
    return static_cast<std::size_t>(static_cast<std::uint64_t>(words[2 * slot + 1]) << 32 |
                                    words[2 * slot]);
  }

  void store(std::size_t slot, std::size_t value) {
    if (m_words_per_slot == 1) {
      m_words[slot] = static_cast<std::uint32_t>(value);
      return;
    }
    m_words[2 * slot] = static_cast<std::uint32_t>(value);
    m_words[2 * slot + 1] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32);
  }

  // The slot that holds `label`, or the free one where it would go.
  std::size_t find_slot(std::string_view label) const {
    std::size_t mask = slots() - 1;
    for (std::size_t slot = label_hash(label) & mask;; slot = (slot + 1) & mask) {
      std::size_t stored_offset = stored(slot);
      if (stored_offset == 0 || same_label(label_at(m_source, stored_offset - 1), label))
        return slot;
    }
  }

  // Doubles the slots (16 at first) and puts each label in its new place.
  void grow() {
    std::vector<std::uint32_t> old = std::move(m_words);
    std::size_t old_slots = old.size() / m_words_per_slot;
    m_words.assign(std::max<std::size_t>(16, 2 * old_slots) * m_words_per_slot, 0);
    for (std::size_t slot = 0; slot < old_slots; ++slot) {
      std::size_t value = stored(old, slot);
      if (value != 0)
        store(find_slot(label_at(m_source, value - 1)), value);
    }
  }

  std::string_view m_source;
  std::size_t m_words_per_slot;
  std::vector<std::uint32_t> m_words;
  std::size_t m_count = 0; // labels held
};

// "NAME {, NAME}" with optional signatures "[...]": calls `visit` with each name's token;
// returns the token after the list.
template <class VISIT>
TOKEN read_entity_names(VHDL_LEXER& lexer, VISIT&& visit) {
  TOKEN token = lexer.next();
  for (;;) {
    if (token.kind != TOKEN_KIND::IDENTIFIER)
      return token;
    visit(token);
    token = lexer.next();
    if (is_punct(token, "[")) {
      while (token.kind != TOKEN_KIND::END && !is_punct(token, "]"))
        token = lexer.next();
      token = lexer.next();
    }
    if (!is_punct(token, ","))
      return token;
    token = lexer.next();
  }
}

// "others" and "all" name no single entity or label.
bool names_all(std::string_view name) {
  return same_letters(name, "others") || same_letters(name, "all");
}

// The entity list of an attribute statement, to be read again once its text is known:
// a muted copy of the lexer from just before the list, and what a first reading counted.
struct ENTITY_LIST {
  VHDL_LEXER lexer;       ///< reads the list again (copy it for each reading)
  std::size_t names = 0;  ///< names in the list
  std::size_t others = 0; ///< of them "others" or "all"
};

// Results of one design unit that the VHDL reader holds (from its first label attribute on)
// before it looks ahead.
constexpr std::size_t MAX_HELD_RESULTS = 4096;

// Takes what it is given and forgets it: what a look-ahead reader finds is not reported.
class DISCARDING_SINK : public MORVA_ATTR_SCAN_SINK {
public:
  void site(MORVA_ATTR_SITE&&) override {}
  void note(MORVA_ATTR_NOTE&&) override {}
};

// Reads a VHDL source. A label attribute names what its label instantiates, which the
// instance statements after it tell: the type of the last one of its label in its design
// unit, when that one comes after the attribute. From a unit's first label attribute on,
// the reader notes the last instance statement of each label (LAST_STATEMENTS) and holds
// the label attributes, and every result after them, until the unit ends; then it completes
// and hands them on. When it would hold more than MAX_HELD_RESULTS it looks ahead once
// instead: a muted copy of it (a survey) reads on to the unit's end with the same rules,
// noting the last statements only; the held results are then completed and handed on, and
// the later ones go at once. So a unit costs a few bytes per instance statement whatever
// the number of its attributes, and the rest of a large unit is read twice.
//
// Invariants: m_held is empty, and m_recording null, once the unit's survey is made; a
// survey holds nothing and records into its reader's table.
class VHDL_READER {
public:
  VHDL_READER(const std::string& file, std::string_view source, MORVA_ATTR_SCAN_SINK& sink)
      : m_scan(file, sink), m_lexer(source, &m_scan), m_source(source), m_statements(source) {}

  // Reads the whole source, handing each result on as soon as its place is settled: at a
  // top-level token no attribute is being read, so none can come that stands before the
  // remarks found so far.
  void read() {
    run(m_lexer.next());
    end_unit();
    m_scan.finish();
  }

private:
  // A survey of the unit of `from`, reading on with `lexer`, noting the last statements in
  // `from`'s table (see the class comment).
  VHDL_READER(VHDL_READER& from, const VHDL_LEXER& lexer, DISCARDING_SINK& sink)
      : m_scan(from.m_scan.file(), sink), m_lexer(lexer), m_source(from.m_source),
        m_statements(from.m_source), m_recording(&from.m_statements), m_survey(true) {
    m_lexer.mute();
  }

  // The main loop from `token` on, to the end of the source (or, for a survey, of the unit).
  void run(TOKEN token) {
    while (token.kind != TOKEN_KIND::END && !m_unit_ended) {
      m_scan.settle();
      if (!m_held.empty() && m_scan.held_items() > MAX_HELD_RESULTS)
        survey_unit(m_lexer, token);
      if (is_word(token, "attribute"))
        token = read_attribute(token);
      else if (is_word(token, "entity"))
        token = read_entity_header();
      else if (is_word(token, "architecture"))
        token = read_architecture_header();
      else if (token.kind == TOKEN_KIND::IDENTIFIER && !is_reserved(token.text))
        token = read_possible_instance(token);
      else
        token = m_lexer.next();
    }
  }

  // A new design unit of entity `entity` begins; the last one is done (and a survey ends).
  void enter_unit(std::string_view entity) {
    if (m_survey) {
      m_unit_ended = true;
      return;
    }
    end_unit();
    m_entity = std::string(entity);
  }

  // The unit read ends: the held label attributes are completed and handed on with what is
  // held after them, and its statements are forgotten.
  void end_unit() {
    complete_held();
    m_statements.clear();
    m_recording = nullptr;
    m_surveyed = false;
  }

  // Completes the held label attributes by the last statements known, and hands on what
  // is held.
  void complete_held() {
    for (const auto& [index, after] : m_held) {
      MORVA_ATTR_SITE& site = m_scan.open_site(index);
      site.module_type = type_after(site.instance, after);
    }
    m_held.clear();
    m_scan.release();
  }

  // What the last statement of `label` instantiates, when it comes after source offset
  // `after`; empty otherwise.
  std::string type_after(std::string_view label, std::size_t after) const {
    std::size_t statement = m_statements.find(label);
    if (statement == LAST_STATEMENTS::NONE || statement <= after)
      return {};
    return std::string(type_at(m_source, statement));
  }

  // Looks ahead from top-level token `token`, after which `lexer` stands, to the unit's end
  // (once per unit) for the last statements of its labels; completes and hands on what is
  // held.
  void survey_unit(const VHDL_LEXER& lexer, const TOKEN& token) {
    DISCARDING_SINK discard;
    VHDL_READER survey(*this, lexer, discard);
    survey.run(token);
    m_surveyed = true;
    m_recording = nullptr;
    complete_held();
  }

  // After a name: notes an instance statement labelled `label` while statements are
  // noted. Returns the first token not taken.
  TOKEN read_possible_instance(const TOKEN& label) {
    TOKEN token;
    std::string_view type = read_instance(m_lexer, token);
    if (!type.empty() && m_recording)
      m_recording->record(label.text, label.offset);
    return token;
  }

  // "entity NAME is": NAME encloses what follows. ("entity work.e" in an instantiation
  // has no "is" after the name.)
  TOKEN read_entity_header() {
    TOKEN name = m_lexer.next();
    if (name.kind != TOKEN_KIND::IDENTIFIER)
      return name;
    TOKEN token = m_lexer.next();
    if (is_word(token, "is"))
      enter_unit(name.text);
    return token;
  }

  // "architecture A of NAME is": NAME encloses what follows.
  TOKEN read_architecture_header() {
    TOKEN token = m_lexer.next();
    if (token.kind != TOKEN_KIND::IDENTIFIER)
      return token;
    token = m_lexer.next();
    if (!is_word(token, "of"))
      return token;
    TOKEN name = m_lexer.next();
    if (name.kind != TOKEN_KIND::IDENTIFIER)
      return name;
    token = m_lexer.next();
    if (is_word(token, "is"))
      enter_unit(name.text);
    return token;
  }

  // After "attribute": an attribute statement of tovari_attribute, or anything else (then the
  // token where reading stopped is returned). The entity list is only counted here and read
  // again once the text is known, so a list of any length costs no memory. The remarks found
  // in the list (broken extended identifiers) stand before its sites, so they go at once; when
  // they would make too many held results the survey starts from the `attribute` token.
  TOKEN read_attribute(const TOKEN& attribute) {
    VHDL_LEXER after_attribute = m_lexer;
    TOKEN token = m_lexer.next();
    if (!is_word(token, MORVA_ATTR_NAME))
      return token;
    MORVA_ATTR_POSITION start = token.start;
    token = m_lexer.next();
    if (!is_word(token, "of"))
      return token; // the declaration "attribute tovari_attribute : string;"
    ENTITY_LIST list{m_lexer};
    list.lexer.mute();
    token = read_entity_names(m_lexer, [&](const TOKEN& name) {
      ++list.names;
      if (names_all(name.text))
        ++list.others;
      m_scan.settle();
      if (!m_held.empty() && m_scan.held_items() > MAX_HELD_RESULTS)
        survey_unit(after_attribute, attribute);
    });
    if (!is_punct(token, ":"))
      return token;
    TOKEN entity_class = m_lexer.next();
    token = m_lexer.next();
    if (entity_class.kind != TOKEN_KIND::IDENTIFIER || !is_word(token, "is"))
      return token;
    MORVA_ATTR_SITE value;
    bool literal = false;
    token = read_value(value, literal);
    if (!literal) {
      m_scan.add_note(start, "tovari_attribute value is not a string literal; it is not checked");
      return token;
    }
    attach(start, entity_class, list, value, token);
    return token;
  }

  // `"..." {& "..."}` up to ";": the literals joined into `value`'s text, with the place of
  // the first one's text and the spans of all. `literal` is false for anything else, which
  // the library cannot be given; reading then stops at the first token that is no literal,
  // so that a following "attribute" is still read.
  TOKEN read_value(MORVA_ATTR_SITE& value, bool& literal) {
    literal = true;
    bool first = true;
    std::string text;
    std::vector<MORVA_ATTR_TEXT_SPAN> spans;
    TOKEN token = m_lexer.next();
    for (;;) {
      if (token.kind != TOKEN_KIND::STRING || !token.terminated) {
        literal = false;
        return token;
      }
      if (first) {
        value.line = token.body.line;
        value.column = token.body.column;
      }
      first = false;
      for (MORVA_ATTR_TEXT_SPAN& span : token.spans) {
        span.offset += text.size();
        spans.push_back(std::move(span));
      }
      text += token.value;
      token = m_lexer.next();
      if (!is_punct(token, "&"))
        break;
      token = m_lexer.next();
    }
    if (!is_punct(token, ";"))
      literal = false;
    if (spans.size() == 1)
      spans.clear();
    value.text = MORVA_ATTR_SHARED_TEXT(std::move(text), std::move(spans));
    return token;
  }

  // The sites of the attribute statement of `list` with text `value`, ending at `end`
  // (its ";"). A survey only reads on.
  void attach(MORVA_ATTR_POSITION start, const TOKEN& entity_class, const ENTITY_LIST& list,
              const MORVA_ATTR_SITE& value, const TOKEN& end) {
    bool on_entity = is_word(entity_class, "entity");
    if (m_survey)
      return;
    if (!on_entity && !is_word(entity_class, "label")) {
      m_scan.add_note(start, "tovari_attribute on a " + lower_word(entity_class.text) +
                                 " is not checked; only entity and label attributes are");
      return;
    }
    if (!m_surveyed && (!on_entity || !m_held.empty()) &&
        m_scan.held_items() + list.names > MAX_HELD_RESULTS)
      survey_unit(m_lexer, end);
    // The names that cannot be checked stand before the text, so their notes go first.
    if (list.others != 0) {
      VHDL_LEXER lexer = list.lexer;
      read_entity_names(lexer, [this](const TOKEN& name) {
        if (names_all(name.text))
          m_scan.add_note(name.start, "tovari_attribute of " + lower_word(name.text) +
                                          " is not checked; name the entity or label");
      });
    }
    VHDL_LEXER lexer = list.lexer;
    read_entity_names(lexer, [&](const TOKEN& name) {
      if (!names_all(name.text))
        add_name_site(on_entity, name.text, value, end.offset);
    });
  }

  // The site of `value` on entity or label `name` of an attribute statement that ends
  // at source offset `end`.
  void add_name_site(bool on_entity, std::string_view name, const MORVA_ATTR_SITE& value,
                     std::size_t end) {
    MORVA_ATTR_SITE site = value;
    site.kind = on_entity ? MORVA_ATTR_KIND::ENTITY : MORVA_ATTR_KIND::INSTANCE;
    site.entity = on_entity ? std::string(name) : m_entity;
    if (!on_entity)
      site.instance = std::string(name);
    if (on_entity || !MORVA_ATTR_SCAN_BUILDER::checkable(site)) {
      m_scan.add_site(std::move(site));
    } else if (m_surveyed) {
      site.module_type = type_after(name, end);
      m_scan.add_site(std::move(site));
    } else {
      std::size_t index = m_scan.add_open_site(std::move(site));
      if (index == MORVA_ATTR_SCAN_BUILDER::NOT_OPENED)
        return;
      m_held.emplace_back(index, end);
      m_recording = &m_statements;
    }
  }

  MORVA_ATTR_SCAN_BUILDER m_scan;
  VHDL_LEXER m_lexer;
  std::string_view m_source;
  std::string m_entity; // the entity of the unit being read
  // The last instance statements of the unit's labels, from its first label attribute on
  // (a survey notes them in its reader's table).
  LAST_STATEMENTS m_statements;
  LAST_STATEMENTS* m_recording = nullptr; // where statements are noted; null: nowhere
  // The held label attributes: their index in m_scan, and the offset where their attribute
  // statement ends.
  std::vector<std::pair<std::size_t, std::size_t>> m_held;
  bool m_surveyed = false;   // the unit's survey was made
  bool m_survey = false;     // this reader is a survey
  bool m_unit_ended = false; // survey: the unit ended
};

} // namespace

void morva_attr_read_vhdl(const std::string& file, std::string_view source,
                          MORVA_ATTR_SCAN_SINK& sink) {
  VHDL_READER(file, source, sink).read();
}
