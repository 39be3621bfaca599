//------------------------------------------------------------------------------
// morva_attr_verilog_reader.cpp
// Reads the tovari_attribute texts of Verilog and SystemVerilog sources.
//
// The source is preprocessed first (macros, conditionals, includes); then a small lexer
// (comments, strings, identifiers, attribute brackets) and a parser that only follows what
// an attribute instance is attached to: the module declaration or the module
// instantiation right after it. Everything else is skipped. Tokens hold byte offsets of
// the preprocessed text (the preprocessor's map turns them into file places) and views of
// their characters; only string literals are decoded, into the lexer's own room.
//------------------------------------------------------------------------------
#include "morva_attr_cursor.h"
#include "morva_attr_preprocessor.h"
#include "morva_attr_scan_builder.h"
#include "morva_attr_verilog_chars.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

enum class VTOKEN_KIND {
  END,
  IDENTIFIER, ///< simple or escaped identifier, keywords included
  STRING,     ///< a string literal, decoded
  ATTR_OPEN,  ///< "(*" opening an attribute instance
  ATTR_CLOSE, ///< "*)"
  PUNCT,      ///< one other character
  OTHER,      ///< numbers, system names, compiler directives
};

// From decoded byte `index` of a string on, the bytes stand one after the other from byte
// `offset` of the preprocessed text (up to the next break).
struct VBREAK {
  std::size_t index = 0;
  std::size_t offset = 0;
};

// A token. Its text is a view: of the preprocessed text for everything but strings (an
// identifier without its escape, a punctuation character, a number), and of the lexer's
// decoded text for a string, valid until the lexer reads the next string.
struct VTOKEN {
  VTOKEN_KIND kind = VTOKEN_KIND::END;
  std::string_view text;  ///< identifier without escape, decoded string, punctuation
  std::size_t start = 0;  ///< first character of the token
  std::size_t body = 0;   ///< strings: first character after the opening quote
  bool escaped = false;   ///< identifier written with a backslash
  bool terminated = true; ///< strings: closing quote found
};

// A decoded string literal and where its bytes stand.
struct VSTRING {
  std::string text;           ///< the decoded bytes
  std::vector<VBREAK> breaks; ///< where they stand
};

// A remark at byte `offset` of the preprocessed text.
struct VNOTE {
  std::size_t offset = 0;
  std::string text;
};

bool is_octal(char c) {
  return c >= '0' && c <= '7';
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Keywords that can start an item after an attribute instance and so can never name the
// module of an instantiation. Gate primitives are keywords too: their instances are not
// module instances. Held as views of literals, so that looking a token up copies nothing.
const std::unordered_set<std::string_view>& keywords() {
  static const std::unordered_set<std::string_view> words = {
      "always",      "always_comb", "always_ff", "always_latch", "and",         "assert",
      "assign",      "assume",      "automatic", "begin",        "bit",         "buf",
      "bufif0",      "bufif1",      "byte",      "case",         "casex",       "casez",
      "class",       "cmos",        "const",     "cover",        "deassign",    "default",
      "defparam",    "disable",     "else",      "end",          "endcase",     "endfunction",
      "endgenerate", "endmodule",   "endtask",   "enum",         "event",       "export",
      "extern",      "final",       "for",       "force",        "foreach",     "forever",
      "fork",        "function",    "generate",  "genvar",       "if",          "import",
      "initial",     "inout",       "input",     "int",          "integer",     "interface",
      "join",        "localparam",  "logic",     "longint",      "macromodule", "module",
      "nand",        "nmos",        "nor",       "not",          "notif0",      "notif1",
      "or",          "output",      "package",   "parameter",    "pmos",        "program",
      "pulldown",    "pullup",      "rcmos",     "real",         "realtime",    "reg",
      "release",     "repeat",      "return",    "rnmos",        "rpmos",       "rtran",
      "rtranif0",    "rtranif1",    "shortint",  "signed",       "specify",     "static",
      "string",      "struct",      "supply0",   "supply1",      "task",        "time",
      "tran",        "tranif0",     "tranif1",   "tri",          "tri0",        "tri1",
      "triand",      "trior",       "trireg",    "typedef",      "union",       "unsigned",
      "var",         "virtual",     "wait",      "wand",         "while",       "wire",
      "wor",         "xnor",        "xor",
  };
  return words;
}

//------------------------------------------------------------------------------
// Lexer
//------------------------------------------------------------------------------

// Splits a Verilog source into the tokens the parser needs. The parser looks ahead on a
// probe (a muted lexer at the same place). The last string read stays in the lexer's room
// until the next one, unless the parser takes it over.
class VERILOG_LEXER {
public:
  VERILOG_LEXER(std::string_view source, std::vector<VNOTE>& notes)
      : m_cursor(source), m_notes(&notes) {}

  /// A lexer at the same place that reports no notes (so that nothing is reported twice) and
  /// has a room of its own, empty, so that making one copies no string.
  VERILOG_LEXER probe() const { return VERILOG_LEXER(m_cursor, m_after_at); }

  VTOKEN next() {
    skip_blanks_and_comments();
    VTOKEN token;
    token.start = m_cursor.offset();
    if (m_cursor.at_end())
      return token;
    char c = m_cursor.peek();
    if (c == '"')
      read_string(token);
    else if (morva_attr_is_identifier_start(c))
      read_identifier(token);
    else if (c == '\\')
      read_escaped_identifier(token);
    else if (c == '$' || c == '`' || std::isdigit(static_cast<unsigned char>(c)))
      read_other(token);
    else
      read_punct(token);
    m_after_at = token.kind == VTOKEN_KIND::PUNCT && token.text == "@";
    return token;
  }

  /// Takes over the string last read (whose token's text then no longer stands).
  VSTRING take_string() { return std::move(m_string); }

private:
  VERILOG_LEXER(const MORVA_ATTR_CURSOR& cursor, bool after_at)
      : m_cursor(cursor), m_notes(nullptr), m_after_at(after_at) {}

  void note(std::size_t where, const char* text) {
    if (m_notes)
      m_notes->push_back(VNOTE{where, text});
  }

  void skip_blanks_and_comments() {
    MORVA_ATTR_POSITION open;
    std::size_t before = m_cursor.offset();
    if (!m_cursor.skip_blanks_and_comments("//", open.line, open.column))
      note(comment_start(before), "unterminated comment");
  }

  // Where the unterminated block comment after `from` opens.
  std::size_t comment_start(std::size_t from) const {
    std::string_view text = m_cursor.since(from);
    std::size_t at = 0;
    for (;;) {
      std::size_t open = text.find("/*", at);
      if (open == std::string_view::npos)
        return from;
      std::size_t close = text.find("*/", open + 2);
      if (close == std::string_view::npos)
        return from + open;
      at = close + 2;
    }
  }

  void read_identifier(VTOKEN& token) {
    token.kind = VTOKEN_KIND::IDENTIFIER;
    token.text = m_cursor.take_while([](char c) { return morva_attr_is_identifier_char(c); });
  }

  // "\name " is the identifier "name": the backslash is not part of it and white space
  // ends it.
  void read_escaped_identifier(VTOKEN& token) {
    token.kind = VTOKEN_KIND::IDENTIFIER;
    token.escaped = true;
    m_cursor.take();
    token.text =
        m_cursor.take_while([](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
  }

  // Numbers, "$system" names and "`directive" names; their text does not matter.
  void read_other(VTOKEN& token) {
    token.kind = VTOKEN_KIND::OTHER;
    std::size_t begin = m_cursor.offset();
    m_cursor.take();
    m_cursor.take_while([](char c) { return morva_attr_is_identifier_char(c); });
    token.text = m_cursor.since(begin);
  }

  // "(*" opens an attribute instance, except in "(*)" and after "@", where it is the
  // event control "@(*)" or "@( * )".
  void read_punct(VTOKEN& token) {
    char c = m_cursor.peek();
    char d = m_cursor.peek(1);
    std::size_t begin = m_cursor.offset();
    if (c == '(' && d == '*' && m_cursor.peek(2) != ')' && !m_after_at) {
      token.kind = VTOKEN_KIND::ATTR_OPEN;
      m_cursor.skip(2);
    } else if (c == '*' && d == ')') {
      token.kind = VTOKEN_KIND::ATTR_CLOSE;
      m_cursor.skip(2);
    } else {
      token.kind = VTOKEN_KIND::PUNCT;
      m_cursor.take();
    }
    token.text = m_cursor.since(begin);
  }

  // Decodes the string into the lexer's room; the token views it.
  void read_string(VTOKEN& token) {
    token.kind = VTOKEN_KIND::STRING;
    m_cursor.take();
    token.body = m_cursor.offset();
    std::string& text = m_string.text;
    std::vector<VBREAK>& breaks = m_string.breaks;
    text.clear();
    breaks.clear();
    breaks.push_back(VBREAK{0, token.body});
    for (;;) {
      text += m_cursor.take_until("\"\\\n");
      char c = m_cursor.peek();
      if (m_cursor.at_end() || c == '\n') {
        token.terminated = false;
        note(token.start, "unterminated string literal");
        break;
      }
      m_cursor.take();
      if (c == '"')
        break;
      std::size_t index = text.size(); // after a backslash
      std::size_t backslash = m_cursor.offset() - 1;
      read_escape(text);
      breaks.push_back(VBREAK{index, backslash});
      breaks.push_back(VBREAK{text.size(), m_cursor.offset()});
    }
    token.text = text;
  }

  // The character after a backslash: the usual letters, up to three octal digits, "\x"
  // with up to two hex digits, and a backslash before a line end, which joins the lines.
  // Any other character stands for itself.
  void read_escape(std::string& out) {
    char c = m_cursor.peek();
    if (m_cursor.at_end())
      return;
    if (is_octal(c)) {
      int value = 0;
      for (int i = 0; i < 3 && is_octal(m_cursor.peek()); ++i)
        value = value * 8 + (m_cursor.take() - '0');
      out += static_cast<char>(value & 0xff);
      return;
    }
    if (c == 'x' && hex_digit(m_cursor.peek(1)) >= 0) {
      m_cursor.take();
      int value = 0;
      for (int i = 0; i < 2 && hex_digit(m_cursor.peek()) >= 0; ++i)
        value = value * 16 + hex_digit(m_cursor.take());
      out += static_cast<char>(value);
      return;
    }
    if (c == '\r' && m_cursor.peek(1) == '\n') {
      m_cursor.skip(2);
      return;
    }
    m_cursor.take();
    switch (c) {
    case 'n':
      out += '\n';
      break;
    case 't':
      out += '\t';
      break;
    case 'v':
      out += '\v';
      break;
    case 'f':
      out += '\f';
      break;
    case 'a':
      out += '\a';
      break;
    case '\n':
      break;
    default:
      out += c;
      break;
    }
  }

  MORVA_ATTR_CURSOR m_cursor;
  std::vector<VNOTE>* m_notes; // null for a probe
  bool m_after_at = false;
  VSTRING m_string; // the last string read
};

//------------------------------------------------------------------------------
// Parser
//------------------------------------------------------------------------------

// A tovari_attribute read from an attribute instance, waiting to learn what it is on.
struct PENDING_ATTRIBUTE {
  VSTRING value;        // the string literal, decoded
  std::size_t body = 0; // where its first character after the quote stands
  std::size_t name = 0; // where its name stands
};

// Compared as views: every token meets several of these tests, and a view of a literal
// knows its length without counting it.
bool is_punct(const VTOKEN& token, std::string_view text) {
  return token.kind == VTOKEN_KIND::PUNCT && token.text == text;
}

bool is_word(const VTOKEN& token, std::string_view word) {
  return token.kind == VTOKEN_KIND::IDENTIFIER && !token.escaped && token.text == word;
}

// An identifier that can name a module or an instance.
bool is_name(const VTOKEN& token) {
  return token.kind == VTOKEN_KIND::IDENTIFIER &&
         (token.escaped || keywords().count(token.text) == 0);
}

// True for "TOVARI_ATTRIBUTE" and other spellings that differ from the name in case only;
// compared character by character, without a lowered copy.
bool differs_only_in_case(std::string_view name) {
  std::string_view ours = MORVA_ATTR_NAME;
  if (name.size() != ours.size() || name == ours)
    return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != ours[i])
      return false;
  return true;
}

bool is_module_keyword(const VTOKEN& token) {
  return is_word(token, "module") || is_word(token, "macromodule");
}

class VERILOG_READER {
public:
  VERILOG_READER(const std::string& file, std::string_view source,
                 const MORVA_ATTR_PREPROCESS_OPTIONS& preprocess, MORVA_ATTR_SCAN_SINK& sink)
      : m_scan(file, sink), m_pre(morva_attr_preprocess(file, source, preprocess)),
        m_lexer(m_pre.text(), m_notes) {
    std::vector<MORVA_ATTR_NOTE> early;
    for (const MORVA_ATTR_PREPROCESS_NOTE& note : m_pre.notes) {
      MORVA_ATTR_PLACE place = m_pre.map.place(note.where);
      early.push_back(MORVA_ATTR_NOTE{place.file, place.line, place.column, note.text});
    }
    m_pre.notes.clear();
    m_scan.set_early_notes(std::move(early));
  }

  // Reads the whole source, handing each result on as soon as its place is settled: between
  // top-level tokens no attribute is pending, so none can come that stands before the
  // remarks found so far.
  void read() {
    VTOKEN token = next();
    while (token.kind != VTOKEN_KIND::END) {
      m_scan.settle();
      if (token.kind == VTOKEN_KIND::ATTR_OPEN) {
        token = read_attribute_instances(token);
        continue;
      }
      if (is_module_keyword(token))
        token = read_module_header();
      else
        token = next_in_module(token);
    }
    flush_notes();
    m_scan.finish();
  }

private:
  // The next token; the lexer's remarks so far are handed on first.
  VTOKEN next() {
    VTOKEN token = m_lexer.next();
    if (!m_notes.empty())
      flush_notes();
    return token;
  }

  void flush_notes() {
    for (const VNOTE& note : m_notes)
      add_note(note.offset, note.text);
    m_notes.clear();
  }

  MORVA_ATTR_ORIGIN origin(std::size_t offset) const {
    std::string_view text = m_pre.text();
    return morva_attr_origin_at(m_pre.segments,
                                std::min(offset, text.empty() ? 0 : text.size() - 1));
  }

  void add_note(std::size_t offset, const std::string& text) {
    if (m_pre.text().empty())
      return m_scan.add_note(MORVA_ATTR_POSITION{}, text);
    m_scan.add_note(m_pre.map.place(origin(offset)), text);
  }

  // The token after `token`, forgetting the enclosing module at its end.
  VTOKEN next_in_module(const VTOKEN& token) {
    if (is_word(token, "endmodule"))
      m_module.clear();
    return next();
  }

  // After "module": the module's name becomes the enclosing module.
  VTOKEN read_module_header() {
    VTOKEN token = next();
    while (is_word(token, "automatic") || is_word(token, "static"))
      token = next();
    if (token.kind == VTOKEN_KIND::IDENTIFIER) {
      m_module.assign(token.text);
      token = next();
    }
    return token;
  }

  // Reads one or more attribute instances in a row, then attaches their tovari_attributes
  // to what follows. Returns the first token after them. The group's attributes are held
  // in room the reader keeps from group to group.
  VTOKEN read_attribute_instances(VTOKEN token) {
    std::vector<PENDING_ATTRIBUTE>& pending = m_pending;
    pending.clear();
    while (token.kind == VTOKEN_KIND::ATTR_OPEN) {
      read_attribute_instance(token.start, pending);
      token = next();
    }
    if (!pending.empty())
      attach(token, pending);
    return token;
  }

  // The attributes of one attribute instance, up to its "*)". When it names
  // tovari_attribute more than once, only the last one counts (as for every Verilog
  // attribute) and the repeat is noted.
  void read_attribute_instance(std::size_t open, std::vector<PENDING_ATTRIBUTE>& out) {
    std::size_t first_of_instance = out.size();
    bool seen = false;
    VTOKEN token = next();
    for (;;) {
      if (token.kind == VTOKEN_KIND::END) {
        add_note(open, "unterminated attribute instance");
        return;
      }
      if (token.kind == VTOKEN_KIND::ATTR_CLOSE)
        return;
      if (token.kind != VTOKEN_KIND::IDENTIFIER) {
        token = next();
        continue;
      }
      VTOKEN name = token;
      token = next();
      bool ours = name.text == MORVA_ATTR_NAME;
      if (ours && seen) {
        add_note(name.start, "tovari_attribute is given again in this attribute instance; "
                             "only the last value is checked");
        out.resize(first_of_instance);
      }
      seen = seen || ours;
      if (!ours && differs_only_in_case(name.text))
        add_note(name.start, "attribute " + std::string(name.text) +
                                 " is not tovari_attribute: Verilog names are case "
                                 "sensitive; it is not checked");
      if (!is_punct(token, "=")) {
        if (ours)
          add_note(name.start, "tovari_attribute has no value; it is not checked");
        continue;
      }
      token = read_attribute_value(name, ours, out);
    }
  }

  // The constant expression after "name =", up to the "," or "*)" that ends it. Only a
  // single string literal is a text the library can check, so of the expression only its
  // first token is kept, and only when it is such a string (taken over from the lexer).
  VTOKEN read_attribute_value(const VTOKEN& name, bool ours, std::vector<PENDING_ATTRIBUTE>& out) {
    std::size_t count = 0;
    bool string = false; // the first token is a string literal
    bool taken = false;  // and it was terminated, so `value` holds it
    PENDING_ATTRIBUTE value;
    int depth = 0;
    VTOKEN token = next();
    while (token.kind != VTOKEN_KIND::END && token.kind != VTOKEN_KIND::ATTR_CLOSE &&
           !(depth == 0 && is_punct(token, ","))) {
      if (is_punct(token, "(") || is_punct(token, "{") || is_punct(token, "["))
        ++depth;
      else if (is_punct(token, ")") || is_punct(token, "}") || is_punct(token, "]"))
        --depth;
      if (count++ == 0 && ours && token.kind == VTOKEN_KIND::STRING) {
        string = true;
        taken = token.terminated;
        if (taken)
          value = PENDING_ATTRIBUTE{m_lexer.take_string(), token.body, name.start};
      }
      token = next();
    }
    if (ours) {
      if (count == 1 && string) {
        if (taken) // an unterminated one was noted by the lexer
          out.push_back(std::move(value));
      } else {
        add_note(name.start, "tovari_attribute value is not a string literal; it is not checked");
      }
    }
    if (is_punct(token, ","))
      token = next();
    return token;
  }

  // True when the text of string `value` stands unchanged on one line of one file: one run
  // of source bytes (no escape), within one segment, without a line break. Its spans would
  // then be a single one, which a site leaves out.
  bool spelled_on_one_line(const VSTRING& value) const {
    if (value.breaks.size() != 1 || value.breaks[0].index != 0 || value.text.empty())
      return false;
    std::size_t begin = value.breaks[0].offset;
    return morva_attr_in_one_segment(m_pre.segments, begin, begin + value.text.size()) &&
           value.text.find('\n') == std::string::npos;
  }

  // A site for `attribute` with its text's places and the macro uses that brought it in;
  // the site takes the decoded text over.
  MORVA_ATTR_SITE site_of(PENDING_ATTRIBUTE& attribute) const {
    VSTRING& value = attribute.value;
    if (spelled_on_one_line(value)) {
      MORVA_ATTR_ORIGIN first = origin(value.breaks[0].offset);
      return site_at(attribute, first, m_pre.map.place(first),
                     MORVA_ATTR_SHARED_TEXT(std::move(value.text)));
    }
    std::vector<MORVA_ATTR_ORIGIN> origins;
    origins.reserve(value.text.size());
    for (std::size_t b = 0; b < value.breaks.size(); ++b) {
      const VBREAK& run = value.breaks[b];
      std::size_t end = b + 1 < value.breaks.size() ? value.breaks[b + 1].index : value.text.size();
      if (end > run.index)
        morva_attr_append_origins(m_pre.segments, run.offset, run.offset + (end - run.index),
                                  origins);
    }
    MORVA_ATTR_ORIGIN first = origins.empty() ? origin(attribute.body) : origins.front();
    MORVA_ATTR_PLACE place = m_pre.map.place(first);
    std::vector<MORVA_ATTR_TEXT_SPAN> spans = morva_attr_spans_of(m_pre.map, origins, place.file);
    if (spans.size() == 1)
      spans.clear();
    return site_at(attribute, first, std::move(place),
                   MORVA_ATTR_SHARED_TEXT(std::move(value.text), std::move(spans)));
  }

  // The site of `attribute`, whose text `text` starts at `first`, which stands at `place`.
  MORVA_ATTR_SITE site_at(const PENDING_ATTRIBUTE& attribute, MORVA_ATTR_ORIGIN first,
                          MORVA_ATTR_PLACE place, MORVA_ATTR_SHARED_TEXT text) const {
    MORVA_ATTR_SITE site;
    site.file = std::move(place.file);
    site.line = place.line;
    site.column = place.column;
    site.text = std::move(text);
    site.related = m_pre.map.expansion_chain(first);
    if (site.related.empty())
      site.related = m_pre.map.expansion_chain(origin(attribute.name));
    return site;
  }

  // Adds `pending` (made by site_of) attached as `kind`; copies share their texts. With
  // `last`, the sites are moved out of `pending` instead of copied.
  void add_sites(std::vector<MORVA_ATTR_SITE>& pending, MORVA_ATTR_KIND kind,
                 std::string_view entity, std::string_view instance, std::string_view module_type,
                 bool last) {
    for (MORVA_ATTR_SITE& made : pending) {
      MORVA_ATTR_SITE site = last ? std::move(made) : made;
      site.kind = kind;
      site.entity = entity;
      if (kind == MORVA_ATTR_KIND::INSTANCE) { // a site from site_of has neither
        site.instance = instance;
        site.module_type = module_type;
      }
      m_scan.add_site(std::move(site));
    }
  }

  // The sites of `pending`, which take their texts over, in room the reader keeps from
  // group to group.
  std::vector<MORVA_ATTR_SITE>& sites_of(std::vector<PENDING_ATTRIBUTE>& pending) {
    m_sites.clear();
    for (PENDING_ATTRIBUTE& attribute : pending)
      m_sites.push_back(site_of(attribute));
    return m_sites;
  }

  // Attaches pending attributes to the module declaration or instantiation starting at
  // `token`, or notes that they stand elsewhere.
  void attach(const VTOKEN& token, std::vector<PENDING_ATTRIBUTE>& pending) {
    if (is_module_keyword(token)) {
      VERILOG_LEXER probe = m_lexer.probe();
      std::string name = module_name(probe);
      add_sites(sites_of(pending), MORVA_ATTR_KIND::ENTITY, name, "", "", true);
      return;
    }
    std::vector<std::string> instances;
    if (is_name(token))
      instances = instance_names();
    if (instances.empty()) {
      for (const PENDING_ATTRIBUTE& attribute : pending)
        add_note(attribute.body, "tovari_attribute is neither on a module nor on a "
                                 "module instantiation; it is not checked");
      return;
    }
    std::vector<MORVA_ATTR_SITE>& sites = sites_of(pending);
    for (std::size_t i = 0; i < instances.size(); ++i)
      add_sites(sites, MORVA_ATTR_KIND::INSTANCE, m_module, instances[i], token.text,
                i + 1 == instances.size());
  }

  static std::string module_name(VERILOG_LEXER& probe) {
    VTOKEN token = probe.next();
    while (is_word(token, "automatic") || is_word(token, "static"))
      token = probe.next();
    return token.kind == VTOKEN_KIND::IDENTIFIER ? std::string(token.text) : std::string();
  }

  // Skips a bracketed group whose opening `open` was just read; false at the end of input.
  // Attribute instances inside the group ("(.a((* keep *) b))") are skipped whole, and in
  // parentheses the lexer's "*)" closes too: "(.*)" ends with "*)". An attribute instance
  // holding a tovari_attribute ends the look-ahead (false): it is read for its own sake,
  // and going past it would make every attribute before an unclosed group read the whole
  // rest of the source again.
  static bool skip_group(VERILOG_LEXER& probe, const char* open, const char* close) {
    bool round = open[0] == '(';
    int depth = 1;
    while (depth > 0) {
      VTOKEN token = probe.next();
      if (token.kind == VTOKEN_KIND::END)
        return false;
      if (token.kind == VTOKEN_KIND::ATTR_OPEN) {
        if (!skip_other_attribute_instance(probe))
          return false;
      } else if (is_punct(token, open)) {
        ++depth;
      } else if (is_punct(token, close) || (round && token.kind == VTOKEN_KIND::ATTR_CLOSE)) {
        --depth;
      }
    }
    return true;
  }

  // Skips an attribute instance whose "(*" was just read; false at the end of input or
  // when it names tovari_attribute.
  static bool skip_other_attribute_instance(VERILOG_LEXER& probe) {
    for (;;) {
      VTOKEN token = probe.next();
      if (token.kind == VTOKEN_KIND::END)
        return false;
      if (token.kind == VTOKEN_KIND::ATTR_CLOSE)
        return true;
      if (token.kind == VTOKEN_KIND::IDENTIFIER && token.text == MORVA_ATTR_NAME)
        return false;
    }
  }

  // The instance names of "type [#(...)] name [range] (...) {, name [range] (...)}" after
  // the module-type token just read; empty when the tokens are no module instantiation.
  std::vector<std::string> instance_names() {
    VERILOG_LEXER probe = m_lexer.probe();
    VTOKEN token = probe.next();
    if (is_punct(token, "#")) {
      token = probe.next();
      if (is_punct(token, "(") && !skip_group(probe, "(", ")"))
        return {};
      token = probe.next();
    }
    std::vector<std::string> names;
    while (is_name(token)) {
      std::string name(token.text);
      token = probe.next();
      while (is_punct(token, "[")) {
        if (!skip_group(probe, "[", "]"))
          return {};
        token = probe.next();
      }
      if (!is_punct(token, "(") || !skip_group(probe, "(", ")"))
        break;
      names.push_back(name);
      token = probe.next();
      if (!is_punct(token, ","))
        break;
      token = probe.next();
    }
    return names;
  }

  MORVA_ATTR_SCAN_BUILDER m_scan;
  MORVA_ATTR_PREPROCESSED m_pre;
  std::vector<VNOTE> m_notes; // the lexer's remarks not yet handed on
  VERILOG_LEXER m_lexer;
  std::string m_module;                     // the module being read, empty outside modules
  std::vector<PENDING_ATTRIBUTE> m_pending; // the attributes of the group being read
  std::vector<MORVA_ATTR_SITE> m_sites;     // their sites, while they are added
};

} // namespace

void morva_attr_read_verilog(const std::string& file, std::string_view source,
                             const MORVA_ATTR_PREPROCESS_OPTIONS& preprocess,
                             MORVA_ATTR_SCAN_SINK& sink) {
  VERILOG_READER(file, source, preprocess, sink).read();
}
