//------------------------------------------------------------------------------
// morva_attr_verilog_reader.cpp
// Reads the tovari_attribute texts of Verilog and SystemVerilog sources.
//
// The reader is a small lexer (comments, strings, identifiers, attribute brackets) and a
// parser that only follows what an attribute instance is attached to: the module
// declaration or the module instantiation right after it. Everything else is skipped.
//------------------------------------------------------------------------------
#include "morva_attr_cursor.h"
#include "morva_attr_scan_builder.h"

#include <cctype>
#include <string>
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

struct VTOKEN {
  VTOKEN_KIND kind = VTOKEN_KIND::END;
  std::string text;          ///< identifier without escape, decoded string, punctuation
  MORVA_ATTR_POSITION start; ///< first character of the token
  MORVA_ATTR_POSITION body;  ///< strings: first character after the opening quote
  bool escaped = false;      ///< identifier written with a backslash
  bool terminated = true;    ///< strings: closing quote found
};

bool is_identifier_start(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool is_identifier_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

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
// module instances.
const std::unordered_set<std::string>& keywords() {
  static const std::unordered_set<std::string> words = {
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

// Splits a Verilog source into the tokens the parser needs. Copyable: the parser looks
// ahead on a copy.
class VERILOG_LEXER {
public:
  VERILOG_LEXER(std::string_view source, MORVA_ATTR_SCAN_BUILDER& scan)
      : m_cursor(source), m_scan(&scan) {}

  VTOKEN next() {
    skip_blanks_and_comments();
    VTOKEN token;
    token.start = position();
    if (m_cursor.at_end())
      return token;
    char c = m_cursor.peek();
    if (c == '"')
      read_string(token);
    else if (is_identifier_start(c))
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

  /// Stops reporting notes (for a look-ahead copy, so nothing is reported twice).
  void mute() { m_scan = nullptr; }

private:
  MORVA_ATTR_POSITION position() const { return {m_cursor.line(), m_cursor.column()}; }

  void note(MORVA_ATTR_POSITION where, const char* text) {
    if (m_scan)
      m_scan->add_note(where, text);
  }

  void skip_blanks_and_comments() {
    MORVA_ATTR_POSITION open;
    if (!m_cursor.skip_blanks_and_comments("//", open.line, open.column))
      note(open, "unterminated comment");
  }

  void read_identifier(VTOKEN& token) {
    token.kind = VTOKEN_KIND::IDENTIFIER;
    std::size_t begin = m_cursor.offset();
    while (is_identifier_char(m_cursor.peek()))
      m_cursor.take();
    token.text = std::string(m_cursor.since(begin));
  }

  // "\name " is the identifier "name": the backslash is not part of it and white space
  // ends it.
  void read_escaped_identifier(VTOKEN& token) {
    token.kind = VTOKEN_KIND::IDENTIFIER;
    token.escaped = true;
    m_cursor.take();
    std::size_t begin = m_cursor.offset();
    while (!m_cursor.at_end() && !std::isspace(static_cast<unsigned char>(m_cursor.peek())))
      m_cursor.take();
    token.text = std::string(m_cursor.since(begin));
  }

  // Numbers, "$system" names and "`directive" names; their text does not matter.
  void read_other(VTOKEN& token) {
    token.kind = VTOKEN_KIND::OTHER;
    std::size_t begin = m_cursor.offset();
    m_cursor.take();
    while (is_identifier_char(m_cursor.peek()))
      m_cursor.take();
    token.text = std::string(m_cursor.since(begin));
  }

  // "(*" opens an attribute instance, except in "(*)" and after "@", where it is the
  // event control "@(*)" or "@( * )".
  void read_punct(VTOKEN& token) {
    char c = m_cursor.peek();
    char d = m_cursor.peek(1);
    if (c == '(' && d == '*' && m_cursor.peek(2) != ')' && !m_after_at) {
      token.kind = VTOKEN_KIND::ATTR_OPEN;
      token.text = "(*";
      m_cursor.skip(2);
    } else if (c == '*' && d == ')') {
      token.kind = VTOKEN_KIND::ATTR_CLOSE;
      token.text = "*)";
      m_cursor.skip(2);
    } else {
      token.kind = VTOKEN_KIND::PUNCT;
      token.text = std::string(1, m_cursor.take());
    }
  }

  void read_string(VTOKEN& token) {
    token.kind = VTOKEN_KIND::STRING;
    m_cursor.take();
    token.body = position();
    for (;;) {
      char c = m_cursor.peek();
      if (m_cursor.at_end() || c == '\n') {
        token.terminated = false;
        note(token.start, "unterminated string literal");
        return;
      }
      m_cursor.take();
      if (c == '"')
        return;
      if (c == '\\')
        read_escape(token.text);
      else
        token.text += c;
    }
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
  MORVA_ATTR_SCAN_BUILDER* m_scan;
  bool m_after_at = false;
};

//------------------------------------------------------------------------------
// Parser
//------------------------------------------------------------------------------

// A tovari_attribute read from an attribute instance, waiting to learn what it is on.
struct PENDING_ATTRIBUTE {
  MORVA_ATTR_POSITION body;
  std::string text;
};

bool is_punct(const VTOKEN& token, const char* text) {
  return token.kind == VTOKEN_KIND::PUNCT && token.text == text;
}

bool is_word(const VTOKEN& token, const char* word) {
  return token.kind == VTOKEN_KIND::IDENTIFIER && !token.escaped && token.text == word;
}

// An identifier that can name a module or an instance.
bool is_name(const VTOKEN& token) {
  return token.kind == VTOKEN_KIND::IDENTIFIER &&
         (token.escaped || keywords().count(token.text) == 0);
}

// True for "TOVARI_ATTRIBUTE" and other spellings that differ from the name in case only.
bool differs_only_in_case(const std::string& name) {
  std::string lower;
  for (char c : name)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == MORVA_ATTR_NAME && name != MORVA_ATTR_NAME;
}

bool is_module_keyword(const VTOKEN& token) {
  return is_word(token, "module") || is_word(token, "macromodule");
}

class VERILOG_READER {
public:
  VERILOG_READER(const std::string& file, std::string_view source)
      : m_scan(file), m_lexer(source, m_scan) {}

  MORVA_ATTR_SCAN read() {
    VTOKEN token = m_lexer.next();
    while (token.kind != VTOKEN_KIND::END) {
      if (token.kind == VTOKEN_KIND::ATTR_OPEN) {
        token = read_attribute_instances(token);
        continue;
      }
      if (is_module_keyword(token))
        token = read_module_header();
      else
        token = next_in_module(token);
    }
    return m_scan.take();
  }

private:
  // The token after `token`, forgetting the enclosing module at its end.
  VTOKEN next_in_module(const VTOKEN& token) {
    if (is_word(token, "endmodule"))
      m_module.clear();
    return m_lexer.next();
  }

  // After "module": the module's name becomes the enclosing module.
  VTOKEN read_module_header() {
    VTOKEN token = m_lexer.next();
    while (is_word(token, "automatic") || is_word(token, "static"))
      token = m_lexer.next();
    if (token.kind == VTOKEN_KIND::IDENTIFIER) {
      m_module = token.text;
      token = m_lexer.next();
    }
    return token;
  }

  // Reads one or more attribute instances in a row, then attaches their tovari_attributes
  // to what follows. Returns the first token after them.
  VTOKEN read_attribute_instances(VTOKEN token) {
    std::vector<PENDING_ATTRIBUTE> pending;
    while (token.kind == VTOKEN_KIND::ATTR_OPEN) {
      read_attribute_instance(token.start, pending);
      token = m_lexer.next();
    }
    if (!pending.empty())
      attach(token, pending);
    return token;
  }

  // The attribute specifications of one instance, up to its "*)".
  void read_attribute_instance(MORVA_ATTR_POSITION open, std::vector<PENDING_ATTRIBUTE>& out) {
    VTOKEN token = m_lexer.next();
    for (;;) {
      if (token.kind == VTOKEN_KIND::END) {
        m_scan.add_note(open, "unterminated attribute instance");
        return;
      }
      if (token.kind == VTOKEN_KIND::ATTR_CLOSE)
        return;
      if (token.kind != VTOKEN_KIND::IDENTIFIER) {
        token = m_lexer.next();
        continue;
      }
      VTOKEN name = token;
      token = m_lexer.next();
      bool ours = name.text == MORVA_ATTR_NAME;
      if (!ours && differs_only_in_case(name.text))
        m_scan.add_note(name.start, "attribute " + name.text +
                                        " is not tovari_attribute: Verilog names are case "
                                        "sensitive; it is not checked");
      if (!is_punct(token, "=")) {
        if (ours)
          m_scan.add_note(name.start, "tovari_attribute has no value; it is not checked");
        continue;
      }
      token = read_attribute_value(name, ours, out);
    }
  }

  // The constant expression after "name =", up to the "," or "*)" that ends it. Only a
  // single string literal is a text the library can check.
  VTOKEN read_attribute_value(const VTOKEN& name, bool ours, std::vector<PENDING_ATTRIBUTE>& out) {
    std::vector<VTOKEN> value;
    int depth = 0;
    VTOKEN token = m_lexer.next();
    while (token.kind != VTOKEN_KIND::END && token.kind != VTOKEN_KIND::ATTR_CLOSE &&
           !(depth == 0 && is_punct(token, ","))) {
      if (is_punct(token, "(") || is_punct(token, "{") || is_punct(token, "["))
        ++depth;
      else if (is_punct(token, ")") || is_punct(token, "}") || is_punct(token, "]"))
        --depth;
      value.push_back(std::move(token));
      token = m_lexer.next();
    }
    if (ours) {
      if (value.size() == 1 && value[0].kind == VTOKEN_KIND::STRING) {
        if (value[0].terminated)
          out.push_back(PENDING_ATTRIBUTE{value[0].body, value[0].text});
      } else {
        m_scan.add_note(name.start,
                        "tovari_attribute value is not a string literal; it is not checked");
      }
    }
    if (is_punct(token, ","))
      token = m_lexer.next();
    return token;
  }

  // Attaches pending attributes to the module declaration or instantiation starting at
  // `token`, or notes that they stand elsewhere.
  void attach(const VTOKEN& token, const std::vector<PENDING_ATTRIBUTE>& pending) {
    if (is_module_keyword(token)) {
      VERILOG_LEXER probe = m_lexer;
      probe.mute();
      std::string name = module_name(probe);
      for (const PENDING_ATTRIBUTE& attribute : pending)
        m_scan.add_site(attribute.body, MORVA_ATTR_KIND::ENTITY, name, "", attribute.text);
      return;
    }
    std::vector<std::string> instances;
    if (is_name(token))
      instances = instance_names();
    if (instances.empty()) {
      for (const PENDING_ATTRIBUTE& attribute : pending)
        m_scan.add_note(attribute.body, "tovari_attribute is neither on a module nor on a "
                                        "module instantiation; it is not checked");
      return;
    }
    for (const PENDING_ATTRIBUTE& attribute : pending)
      for (const std::string& instance : instances)
        m_scan.add_site(attribute.body, MORVA_ATTR_KIND::INSTANCE, m_module, instance,
                        attribute.text);
  }

  static std::string module_name(VERILOG_LEXER& probe) {
    VTOKEN token = probe.next();
    while (is_word(token, "automatic") || is_word(token, "static"))
      token = probe.next();
    return token.kind == VTOKEN_KIND::IDENTIFIER ? token.text : std::string();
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
    VERILOG_LEXER probe = m_lexer;
    probe.mute();
    VTOKEN token = probe.next();
    if (is_punct(token, "#")) {
      token = probe.next();
      if (is_punct(token, "(") && !skip_group(probe, "(", ")"))
        return {};
      token = probe.next();
    }
    std::vector<std::string> names;
    while (is_name(token)) {
      std::string name = token.text;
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
  VERILOG_LEXER m_lexer;
  std::string m_module; // the module being read, empty outside modules
};

} // namespace

MORVA_ATTR_SCAN morva_attr_read_verilog(const std::string& file, std::string_view source) {
  return VERILOG_READER(file, source).read();
}
