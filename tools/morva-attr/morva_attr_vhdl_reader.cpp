//------------------------------------------------------------------------------
// morva_attr_vhdl_reader.cpp
// Reads the tovari_attribute texts of VHDL sources: the attribute specifications
//   attribute tovari_attribute of NAME : entity is "...";
//   attribute tovari_attribute of LABEL, ... : label is "..." & "...";
// The lexer knows comments (also VHDL-2008 block comments), strings with doubled quotes,
// character literals apart from the attribute tick, and extended identifiers.
//------------------------------------------------------------------------------
#include "morva_attr_cursor.h"
#include "morva_attr_scan_builder.h"

#include <cctype>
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

struct TOKEN {
  TOKEN_KIND kind = TOKEN_KIND::END;
  std::string text;                        ///< as written (strings: decoded)
  std::string lower;                       ///< basic identifiers: lower case, for comparing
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

// The reserved words of VHDL-2008 (PSL's included). After any of them a quote opens a
// character literal, not an attribute name ("when '1'", "range '0' to '9'", "transport
// '\"'"): no attribute name is a reserved word. A quote after any other identifier is the
// attribute tick.
bool is_reserved(const std::string& lower) {
  static const std::unordered_set<std::string> words = {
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
  return words.count(lower) != 0;
}

//------------------------------------------------------------------------------
// Lexer
//------------------------------------------------------------------------------

class VHDL_LEXER {
public:
  VHDL_LEXER(std::string_view source, MORVA_ATTR_SCAN_BUILDER& scan)
      : m_cursor(source), m_scan(&scan) {}

  /// Stops reporting notes (for a look-ahead copy, so nothing is reported twice).
  void mute() { m_scan = nullptr; }

  TOKEN next() {
    skip_blanks_and_comments();
    TOKEN token;
    token.start = {m_cursor.line(), m_cursor.column()};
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
    return remember(token);
  }

private:
  TOKEN remember(TOKEN& token) {
    m_previous_kind = token.kind;
    m_previous_text = token.kind == TOKEN_KIND::PUNCT ? token.text : token.lower;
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
    std::size_t begin = m_cursor.offset();
    while (is_identifier_char(m_cursor.peek()))
      m_cursor.take();
    token.text = std::string(m_cursor.since(begin));
    for (char c : token.text)
      token.lower += lower_char(c);
  }

  // "\a b\" with "\\" for a backslash inside; kept as written, since extended identifiers
  // are case sensitive. `lower` stays empty, so it never matches a reserved word.
  void read_extended_identifier(TOKEN& token) {
    token.kind = TOKEN_KIND::IDENTIFIER;
    std::size_t begin = m_cursor.offset();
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
    token.text = std::string(m_cursor.since(begin));
    if (!token.terminated)
      note(token.start, "unterminated extended identifier");
  }

  // Decimal and based literals ("16#FF#", "2#1010#E3", "1.5e-3"); only skipped.
  void read_number(TOKEN& token) {
    token.kind = TOKEN_KIND::OTHER;
    std::size_t begin = m_cursor.offset();
    while (is_identifier_char(m_cursor.peek()) || m_cursor.peek() == '#' ||
           (m_cursor.peek() == '.' && std::isdigit(static_cast<unsigned char>(m_cursor.peek(1)))))
      m_cursor.take();
    token.text = std::string(m_cursor.since(begin));
  }

  void read_punct(TOKEN& token) {
    token.kind = TOKEN_KIND::PUNCT;
    token.text = std::string(1, m_cursor.take());
  }

  void read_character(TOKEN& token) {
    token.kind = TOKEN_KIND::CHARACTER;
    m_cursor.take();
    token.text = std::string(1, m_cursor.take());
    m_cursor.take();
  }

  // A doubled quote stands for one quote (placed at its first quote, so that the
  // characters after it start a new span); a line end before the closing quote ends the
  // literal with a note.
  void read_string(TOKEN& token) {
    token.kind = TOKEN_KIND::STRING;
    m_cursor.take();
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
        token.text += c;
        token.spans.push_back(
            MORVA_ATTR_TEXT_SPAN{token.text.size(), "", m_cursor.line(), m_cursor.column()});
        continue;
      }
      token.text += c;
    }
  }

  void note(MORVA_ATTR_POSITION where, const char* text) {
    if (m_scan)
      m_scan->add_note(where, text);
  }

  MORVA_ATTR_CURSOR m_cursor;
  MORVA_ATTR_SCAN_BUILDER* m_scan; // null when muted
  TOKEN_KIND m_previous_kind = TOKEN_KIND::END;
  std::string m_previous_text;
};

//------------------------------------------------------------------------------
// Parser
//------------------------------------------------------------------------------

bool is_word(const TOKEN& token, const char* word) {
  return token.kind == TOKEN_KIND::IDENTIFIER && token.lower == word;
}

bool is_punct(const TOKEN& token, const char* text) {
  return token.kind == TOKEN_KIND::PUNCT && token.text == text;
}

// One name of an attribute specification's entity list.
struct NAMED {
  std::string name;
  MORVA_ATTR_POSITION start;
};

// Takes what it is given and forgets it: what a look-ahead reader finds is not reported.
// Label attributes of one design unit that the VHDL reader holds before it looks ahead.
constexpr std::size_t MAX_HELD_LABELS = 4096;

class DISCARDING_SINK : public MORVA_ATTR_SCAN_SINK {
public:
  void site(MORVA_ATTR_SITE&&) override {}
  void note(MORVA_ATTR_NOTE&&) override {}
};

// Reads a VHDL source. A label attribute must name what its label instantiates, which the
// instance statements after it tell (the type of the last one of its label after it, in
// its design unit). Up to MAX_HELD_LABELS label attributes of a unit are held until the
// unit ends and completed as its statements are read. Past that the reader looks ahead
// once: a muted copy of it (a survey) reads on to the unit's end with the same rules and
// notes, for each label attribute by number, the type it is told; the held ones are then
// completed and handed on, and the rest go at once. A survey holds a label and a type name
// per label attribute, not the attributes, and reads the rest of the unit a second time.
class VHDL_READER {
public:
  VHDL_READER(const std::string& file, std::string_view source, MORVA_ATTR_SCAN_SINK& sink)
      : m_scan(file, sink), m_lexer(source, m_scan) {}

  // Reads the whole source, handing each result on as soon as its place is settled: at a
  // top-level token no attribute is being read, so none can come that stands before the
  // remarks found so far.
  void read() {
    run(m_lexer.next());
    m_scan.finish();
  }

private:
  // A survey of the unit of `from` from its current place on (see the class comment).
  VHDL_READER(const VHDL_READER& from, DISCARDING_SINK& sink)
      : m_scan(from.m_scan.file(), sink), m_lexer(from.m_lexer), m_entity(from.m_entity),
        m_survey(true) {
    m_lexer.mute();
  }

  // The main loop from `token` on, to the end of the source (or, for a survey, of the unit).
  void run(TOKEN token) {
    while (token.kind != TOKEN_KIND::END && !m_unit_ended) {
      m_scan.settle();
      if (is_word(token, "attribute"))
        token = read_attribute();
      else if (is_word(token, "entity"))
        token = read_entity_header();
      else if (is_word(token, "architecture"))
        token = read_architecture_header();
      else if (token.kind == TOKEN_KIND::IDENTIFIER && !is_reserved(token.lower))
        token = read_possible_instance(token);
      else
        token = m_lexer.next();
    }
  }

  // A new design unit of entity `entity` begins; the labels of the last one are done (and a
  // survey ends).
  void enter_unit(const std::string& entity) {
    if (m_survey) {
      m_unit_ended = true;
      return;
    }
    m_entity = entity;
    m_scan.release();
    m_labelled_sites.clear();
    m_held.clear();
    m_types.clear();
    m_label_count = 0;
    m_surveyed = false;
  }

  // Looks ahead from `token` (ending the attribute specification of `names` with text `value`) to
  // the unit's end: completes and hands on the held label attributes and keeps the module
  // types of the later ones by number (once per unit).
  void survey_unit(const std::vector<NAMED>& names, const MORVA_ATTR_SITE& value,
                   const TOKEN& token) {
    m_surveyed = true;
    DISCARDING_SINK discard;
    VHDL_READER survey(*this, discard);
    for (const auto& [key, index] : m_held)
      survey.m_labelled_sites[key].push_back(survey.m_label_count++);
    survey.count_labels(names, value);
    survey.run(token);
    for (std::size_t number = 0; number < m_held.size(); ++number)
      if (number < survey.m_types.size() && !survey.m_types[number].empty())
        m_scan.open_site(m_held[number].second).module_type = survey.m_types[number];
    m_label_count = m_held.size();
    m_types = std::move(survey.m_types);
    m_held.clear();
    m_labelled_sites.clear();
    m_scan.release();
  }

  // Survey: numbers the label attributes of `names`, as attach does.
  void count_labels(const std::vector<NAMED>& names, const MORVA_ATTR_SITE& value) {
    for (const NAMED& named : names)
      if (!names_all(named) && MORVA_ATTR_SCAN_BUILDER::checkable(value))
        m_labelled_sites[label_key(named.name)].push_back(m_label_count++);
  }

  static std::string lower_name(const NAMED& named) {
    std::string lower;
    for (char c : named.name)
      lower += lower_char(c);
    return lower;
  }

  // "others" and "all" name no single entity or label.
  static bool names_all(const NAMED& named) {
    std::string lower = lower_name(named);
    return lower == "others" || lower == "all";
  }

  // Labels compare without case (extended identifiers keep theirs).
  static std::string label_key(const std::string& label) {
    if (!label.empty() && label[0] == '\\')
      return label;
    std::string key;
    for (char c : label)
      key += lower_char(c);
    return key;
  }

  // After a name: "NAME : [component] TYPE port/generic map" or "NAME : entity LIB.TYPE"
  // instantiates TYPE under label NAME, which the attributes of that label are told. Any
  // other use of the name (a signal declaration, a process label) is passed over. Returns
  // the first token not taken.
  TOKEN read_possible_instance(const TOKEN& label) {
    TOKEN token = m_lexer.next();
    if (!is_punct(token, ":"))
      return token;
    token = m_lexer.next();
    bool keyword =
        is_word(token, "component") || is_word(token, "entity") || is_word(token, "configuration");
    bool entity = is_word(token, "entity");
    if (keyword)
      token = m_lexer.next();
    if (token.kind != TOKEN_KIND::IDENTIFIER || is_reserved(token.lower))
      return token;
    std::string type = token.text;
    token = m_lexer.next();
    if (entity && is_punct(token, ".")) {
      token = m_lexer.next();
      if (token.kind != TOKEN_KIND::IDENTIFIER)
        return token;
      type = token.text;
      token = m_lexer.next();
    }
    if (keyword || is_word(token, "port") || is_word(token, "generic")) {
      auto wanted = m_labelled_sites.find(label_key(label.text));
      if (wanted != m_labelled_sites.end())
        for (std::size_t number : wanted->second)
          told(number, type);
    }
    return token;
  }

  // Label attribute `number` (a survey's) or held site `number` instantiates `type`.
  void told(std::size_t number, const std::string& type) {
    if (!m_survey) {
      m_scan.open_site(number).module_type = type;
      return;
    }
    if (m_types.size() <= number)
      m_types.resize(number + 1);
    m_types[number] = type;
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

  // After "attribute": an attribute specification of tovari_attribute, or anything else (then the
  // token where reading stopped is returned).
  TOKEN read_attribute() {
    TOKEN token = m_lexer.next();
    if (!is_word(token, MORVA_ATTR_NAME))
      return token;
    MORVA_ATTR_POSITION start = token.start;
    token = m_lexer.next();
    if (!is_word(token, "of"))
      return token; // the declaration "attribute tovari_attribute : string;"
    std::vector<NAMED> names;
    token = read_entity_names(names);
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
    attach(start, entity_class, names, value, token);
    return token;
  }

  // "NAME {, NAME}" with optional signatures "[...]"; returns the token after the list.
  TOKEN read_entity_names(std::vector<NAMED>& names) {
    TOKEN token = m_lexer.next();
    for (;;) {
      if (token.kind != TOKEN_KIND::IDENTIFIER)
        return token;
      names.push_back(NAMED{token.text, token.start});
      token = m_lexer.next();
      if (is_punct(token, "[")) {
        while (token.kind != TOKEN_KIND::END && !is_punct(token, "]"))
          token = m_lexer.next();
        token = m_lexer.next();
      }
      if (!is_punct(token, ","))
        return token;
      token = m_lexer.next();
    }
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
      text += token.text;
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

  // The sites of the attribute specification of `names` with text `value`, ending at `token`.
  void attach(MORVA_ATTR_POSITION start, const TOKEN& entity_class, const std::vector<NAMED>& names,
              const MORVA_ATTR_SITE& value, const TOKEN& token) {
    bool on_entity = is_word(entity_class, "entity");
    if (m_survey) {
      if (!on_entity && is_word(entity_class, "label"))
        count_labels(names, value);
      return;
    }
    if (!on_entity && !is_word(entity_class, "label")) {
      m_scan.add_note(start, "tovari_attribute on a " + entity_class.lower +
                                 " is not checked; only entity and label attributes are");
      return;
    }
    if (!on_entity && !m_surveyed && m_held.size() + names.size() > MAX_HELD_LABELS)
      survey_unit(names, value, token);
    // The names that cannot be checked stand before the text, so their notes go first.
    for (const NAMED& named : names)
      if (names_all(named))
        m_scan.add_note(named.start, "tovari_attribute of " + lower_name(named) +
                                         " is not checked; name the entity or label");
    for (const NAMED& named : names) {
      if (names_all(named))
        continue;
      MORVA_ATTR_SITE site = value;
      site.kind = on_entity ? MORVA_ATTR_KIND::ENTITY : MORVA_ATTR_KIND::INSTANCE;
      site.entity = on_entity ? named.name : m_entity;
      site.instance = on_entity ? "" : named.name;
      if (on_entity || !MORVA_ATTR_SCAN_BUILDER::checkable(site)) {
        m_scan.add_site(std::move(site));
      } else if (m_surveyed) {
        std::size_t number = m_label_count++;
        if (number < m_types.size())
          site.module_type = m_types[number];
        m_scan.add_site(std::move(site));
      } else {
        std::string key = label_key(named.name);
        std::size_t index = m_scan.add_open_site(std::move(site));
        m_labelled_sites[key].push_back(index);
        m_held.emplace_back(std::move(key), index);
      }
    }
  }

  MORVA_ATTR_SCAN_BUILDER m_scan;
  VHDL_LEXER m_lexer;
  std::string m_entity; // the entity of the unit being read
  // The label attributes of the unit by label_key (the indexes of the held sites, or in a
  // survey their numbers); its instance statements tell them what they instantiate.
  // (Attribute specifications stand in the declarative part, before the statements.)
  std::unordered_map<std::string, std::vector<std::size_t>> m_labelled_sites;
  std::vector<std::pair<std::string, std::size_t>> m_held; // held sites: label_key, index
  std::vector<std::string> m_types; // module type by label attribute number (empty: unknown)
  std::size_t m_label_count = 0;    // label attributes of the unit numbered so far
  bool m_surveyed = false;          // the unit's survey was made
  bool m_survey = false;            // this reader is a survey
  bool m_unit_ended = false;        // survey: the unit ended
};

} // namespace

void morva_attr_read_vhdl(const std::string& file, std::string_view source,
                          MORVA_ATTR_SCAN_SINK& sink) {
  VHDL_READER(file, source, sink).read();
}
