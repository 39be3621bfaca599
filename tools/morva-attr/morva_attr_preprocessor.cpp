//------------------------------------------------------------------------------
// morva_attr_preprocessor.cpp
// Reads a text run by run: plain text is copied (when its conditional branch is enabled),
// strings, comments and escaped identifiers are copied whole so that a backquote in them
// is no directive, and at each backquote a directive is carried out or a macro expanded.
// An expansion is itself read the same way, so macros in macro bodies expand too.
//------------------------------------------------------------------------------
#include "morva_attr_preprocessor.h"

#include "morva_attr_condition.h"
#include "morva_attr_input.h"
#include "morva_attr_macro.h"
#include "morva_attr_paths.h"
#include "morva_attr_verilog_chars.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

// Characters where plain text stops: they may open a string, a comment, an escaped
// identifier or a directive.
const std::array<bool, 256>& special_characters() {
  static const std::array<bool, 256> table = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {'`', '"', '/', '\\'})
      t[c] = true;
    return t;
  }();
  return table;
}

std::size_t next_special(std::string_view text, std::size_t at) {
  const std::array<bool, 256>& special = special_characters();
  while (at < text.size() && !special[static_cast<unsigned char>(text[at])])
    ++at;
  return at;
}

// Directives that take the rest of their line, which is passed over.
const std::unordered_set<std::string_view>& line_directives() {
  static const std::unordered_set<std::string_view> names = {
      "timescale",      "default_nettype",    "unconnected_drive",
      "begin_keywords", "default_decay_time", "default_trireg_strength",
      "uselib",         "default_discipline", "default_transition",
  };
  return names;
}

// Directives without arguments, passed over.
const std::unordered_set<std::string_view>& bare_directives() {
  static const std::unordered_set<std::string_view> names = {
      "resetall",
      "celldefine",
      "endcelldefine",
      "nounconnected_drive",
      "end_keywords",
      "protect",
      "endprotect",
      "endprotected",
      "delay_mode_distributed",
      "delay_mode_path",
      "delay_mode_unit",
      "delay_mode_zero",
      "accelerate",
      "noaccelerate",
      "autoexpand_vectornets",
      "expand_vectornets",
      "noexpand_vectornets",
      "remove_gatenames",
      "noremove_gatenames",
      "remove_netnames",
      "noremove_netnames",
      "suppress_faults",
      "nosuppress_faults",
      "enable_portfaults",
      "disable_portfaults",
  };
  return names;
}

// An open `ifdef: whether the text around it is enabled, whether a branch was taken and
// whether the current branch is.
struct CONDITIONAL {
  bool parent_active = true;
  bool taken = false;
  bool active = false;
  bool seen_else = false;
  MORVA_ATTR_ORIGIN where;
  std::string directive;
};

// A text being read: a file or an expansion.
struct INPUT {
  std::string_view text;
  const std::vector<MORVA_ATTR_SEGMENT>* segments = nullptr;
  std::string folder; // where its includes are searched first
  std::size_t pos = 0;
  std::size_t conditional_base = 0; // conditionals open before this input began
};

class PREPROCESSOR {
public:
  PREPROCESSOR(const MORVA_ATTR_PREPROCESS_OPTIONS& options, MORVA_ATTR_PREPROCESSED& result,
               std::size_t source_size)
      : m_options(options), m_result(result), m_input_bytes(source_size) {}

  void run(const std::string& file, std::string_view source) {
    define_from_command_line();
    reserve_output(source.size());
    std::uint32_t index = m_result.map.add_file(file, source);
    read_file(index, morva_attr_folder_of(file));
  }

private:
  // Makes room in the output for a file of `size` bytes about to be read (and a little
  // more for expansions) in one allocation: letting a large file's text grow the output by
  // doubling would hold the old and the new buffer at once and leave up to half unused.
  void reserve_output(std::size_t size) {
    std::string& text = m_result.output.text;
    if (text.capacity() - text.size() < size)
      text.reserve(text.size() + size + size / 8);
  }

  bool active() const { return m_conditionals.empty() || m_conditionals.back().active; }

  void note(MORVA_ATTR_ORIGIN where, std::string text) {
    m_result.notes.push_back(MORVA_ATTR_PREPROCESS_NOTE{where, std::move(text)});
  }

  MORVA_ATTR_ORIGIN origin(const INPUT& in, std::size_t at) const {
    return morva_attr_origin_at(*in.segments, std::min(at, in.text.size() - 1));
  }

  void emit(const INPUT& in, std::size_t begin, std::size_t end) {
    if (active())
      m_result.output.append_from(in.text, *in.segments, begin, end);
  }

  // One blank in place of a directive, so that the tokens around it stay apart.
  void emit_blank(const INPUT& in, std::size_t at) {
    if (active())
      m_result.output.append(" ", origin(in, at));
  }

  // -D NAME[=VALUE]: a macro spelled in "<command line>"; a bare name stands for 1.
  void define_from_command_line() {
    for (const auto& [name, value] : m_options.defines) {
      std::string text = value ? *value : std::string("1");
      std::uint32_t file = m_result.map.add_file("<command line>", {}, text);
      MORVA_ATTR_MACRO macro;
      macro.body.append(m_result.map.file(file).text, MORVA_ATTR_ORIGIN{file, 0, -1});
      m_macros[name] = std::move(macro);
    }
  }

  // Reads file `index` in place; conditionals it leaves open are reported and closed.
  void read_file(std::uint32_t index, std::string folder) {
    std::vector<MORVA_ATTR_SEGMENT> segments{
        MORVA_ATTR_SEGMENT{0, MORVA_ATTR_ORIGIN{index, 0, -1}}};
    INPUT in;
    in.text = m_result.map.file(index).text;
    in.segments = &segments;
    in.folder = std::move(folder);
    in.conditional_base = m_conditionals.size();
    if (!in.text.empty())
      read(in);
    close_conditionals(in);
  }

  void close_conditionals(const INPUT& in) {
    while (m_conditionals.size() > in.conditional_base) {
      const CONDITIONAL& open = m_conditionals.back();
      note(open.where, "`" + open.directive + " without `endif");
      m_conditionals.pop_back();
    }
  }

  void read(INPUT& in) {
    std::string_view text = in.text;
    while (in.pos < text.size()) {
      std::size_t stop = next_special(text, in.pos);
      emit(in, in.pos, stop);
      in.pos = stop;
      if (stop >= text.size())
        break;
      switch (text[stop]) {
      case '"':
        pass(in, morva_attr_end_of_string(text, stop));
        break;
      case '/':
        pass(in, std::max(morva_attr_end_of_comment(text, stop), stop + 1));
        break;
      case '\\':
        pass(in, escaped_identifier_end(text, stop));
        break;
      default:
        directive(in);
        break;
      }
    }
  }

  void pass(INPUT& in, std::size_t end) {
    emit(in, in.pos, end);
    in.pos = end;
  }

  static std::size_t escaped_identifier_end(std::string_view text, std::size_t at) {
    ++at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
      ++at;
    return at;
  }

  void skip_blanks(INPUT& in) {
    while (in.pos < in.text.size() && morva_attr_is_blank(in.text[in.pos]))
      ++in.pos;
  }

  std::string read_identifier(INPUT& in) {
    std::size_t begin = in.pos;
    if (in.pos < in.text.size() && morva_attr_is_identifier_start(in.text[in.pos]))
      in.pos = morva_attr_end_of_identifier(in.text, in.pos);
    return std::string(in.text.substr(begin, in.pos - begin));
  }

  void skip_line(INPUT& in) {
    std::size_t end = in.text.find('\n', in.pos);
    in.pos = end == std::string_view::npos ? in.text.size() : end;
  }

  //----------------------------------------------------------------------------
  // Directives
  //----------------------------------------------------------------------------

  // At a backquote: a directive or a macro use.
  void directive(INPUT& in) {
    std::size_t at = in.pos;
    ++in.pos;
    std::string name = read_identifier(in);
    if (name.empty()) {
      emit(in, at, in.pos);
      return;
    }
    if (conditional(in, at, name))
      return;
    if (!active())
      return;
    if (name == "define")
      define(in, at);
    else if (name == "undef")
      undefine(in, at);
    else if (name == "undefineall")
      m_macros.clear();
    else if (name == "include")
      include(in, at);
    else if (name == "line")
      line(in, at);
    else if (name == "__FILE__" || name == "__LINE__")
      return builtin(in, at, name);
    else if (name == "pragma" || name == "protected")
      protected_region(in, at, name);
    else if (line_directives().count(name))
      skip_line(in);
    else if (!bare_directives().count(name)) {
      use(in, at, name);
      return;
    }
    emit_blank(in, at);
  }

  // "`pragma protect begin_protected" up to "`pragma protect end_protected", and
  // "`protected" up to "`endprotected", hold encrypted text, which may look like anything
  // (a "/*" in it would hide the rest of the file): it is passed over whole. Any other
  // `pragma takes the rest of its line.
  void protected_region(INPUT& in, std::size_t at, const std::string& name) {
    std::size_t line_end = std::min(in.text.find('\n', in.pos), in.text.size());
    std::string_view line = in.text.substr(in.pos, line_end - in.pos);
    const char* end_mark = nullptr;
    if (name == "protected")
      end_mark = "`endprotected";
    else if (line.find("begin_protected") != std::string_view::npos)
      end_mark = "end_protected";
    in.pos = line_end;
    if (!end_mark)
      return;
    std::size_t end = in.text.find(end_mark, in.pos);
    if (end == std::string_view::npos) {
      note(origin(in, at), "protected region without its end; the rest of the file is passed over");
      in.pos = in.text.size();
      return;
    }
    in.pos = std::min(in.text.find('\n', end), in.text.size());
  }

  // `ifdef, `ifndef, `elsif, `else and `endif, read in enabled and disabled text alike.
  bool conditional(INPUT& in, std::size_t at, const std::string& name) {
    if (name == "ifdef" || name == "ifndef") {
      std::optional<bool> defined = condition(in, at, name);
      bool parent = active();
      bool on = parent && defined && *defined == (name == "ifdef");
      bool taken = on || !defined; // an unreadable condition leaves the `else out too
      m_conditionals.push_back(CONDITIONAL{parent, taken, on, false, origin(in, at), name});
    } else if (name == "elsif") {
      std::optional<bool> defined = condition(in, at, name);
      if (CONDITIONAL* open = innermost(in, at, name)) {
        if (open->seen_else)
          note(origin(in, at), "`elsif after `else");
        open->active = open->parent_active && !open->taken && defined.value_or(false);
        open->taken = open->taken || open->active || !defined;
      }
    } else if (name == "else") {
      if (CONDITIONAL* open = innermost(in, at, name)) {
        if (open->seen_else)
          note(origin(in, at), "second `else for one `" + open->directive);
        open->seen_else = true;
        open->active = open->parent_active && !open->taken;
        open->taken = true;
      }
    } else if (name == "endif") {
      if (innermost(in, at, name))
        m_conditionals.pop_back();
    } else {
      return false;
    }
    emit_blank(in, at);
    return true;
  }

  // The macro name after `ifdef, `ifndef or `elsif: true when it is defined.
  // SystemVerilog also takes "(EXPRESSION)" of macro names with !, &&, ||, -> and <->.
  // A condition that cannot be read is noted and gives nothing: neither branch of an
  // `ifdef or `ifndef is then taken, and the rest of its line is passed over.
  std::optional<bool> condition(INPUT& in, std::size_t at, const std::string& directive) {
    skip_blanks(in);
    if (in.pos < in.text.size() && in.text[in.pos] == '(') {
      std::optional<bool> value =
          morva_attr_read_condition(in.text, in.pos, [this](std::string_view name) {
            return m_macros.count(std::string(name)) != 0;
          });
      if (value)
        return value;
      if (active())
        note(origin(in, at), "bad condition after `" + directive);
      skip_line(in);
      return std::nullopt;
    }
    std::string name = read_identifier(in);
    if (name.empty()) {
      if (active())
        note(origin(in, at), "`" + directive + " needs a macro name");
      return std::nullopt;
    }
    return m_macros.count(name) != 0;
  }

  // The conditional an `elsif, `else or `endif belongs to: one opened in the same input.
  CONDITIONAL* innermost(INPUT& in, std::size_t at, const std::string& directive) {
    if (m_conditionals.size() <= in.conditional_base) {
      note(origin(in, at), "`" + directive + " without `ifdef");
      return nullptr;
    }
    return &m_conditionals.back();
  }

  // `define NAME[(MORVA_ATTR_FORMAL[=DEFAULT], ...)] BODY, the body running to the line end; a
  // backslash before the line end continues it on the next line.
  void define(INPUT& in, std::size_t at) {
    skip_blanks(in);
    std::string name = read_identifier(in);
    if (name.empty()) {
      note(origin(in, at), "`define needs a macro name");
      skip_line(in);
      return;
    }
    MORVA_ATTR_MACRO macro;
    if (in.pos < in.text.size() && in.text[in.pos] == '(') {
      macro.function_like = true;
      ++in.pos;
      if (!read_formals(in, macro)) {
        note(origin(in, at), "bad argument list in `define of `" + name);
        skip_line(in);
        return;
      }
    }
    skip_blanks(in);
    read_body(in, macro.body);
    m_macros[name] = std::move(macro);
  }

  bool read_formals(INPUT& in, MORVA_ATTR_MACRO& macro) {
    for (;;) {
      skip_blanks(in);
      MORVA_ATTR_FORMAL formal;
      formal.name = read_identifier(in);
      skip_blanks(in);
      if (formal.name.empty() && macro.formals.empty() && in.pos < in.text.size() &&
          in.text[in.pos] == ')') {
        ++in.pos;
        return true;
      }
      if (formal.name.empty() || in.pos >= in.text.size())
        return false;
      if (in.text[in.pos] == '=') {
        ++in.pos;
        MORVA_ATTR_ACTUAL value;
        if (!read_argument(in, value))
          return false;
        formal.has_default = true;
        formal.default_text.append_from(in.text, *in.segments, value.begin, value.end);
      }
      macro.formals.push_back(std::move(formal));
      char c = in.pos < in.text.size() ? in.text[in.pos] : '\0';
      ++in.pos;
      if (c == ')')
        return true;
      if (c != ',')
        return false;
    }
  }

  void read_body(INPUT& in, MORVA_ATTR_SPELLED& body) {
    std::string_view text = in.text;
    std::size_t start = in.pos;
    while (in.pos < text.size() && text[in.pos] != '\n') {
      char c = text[in.pos];
      if (c == '\\' && continues_line(text, in.pos)) {
        body.append_from(text, *in.segments, start, in.pos);
        in.pos = text.find('\n', in.pos);
        start = in.pos;
        ++in.pos;
      } else if (c == '"') {
        in.pos = morva_attr_end_of_string(text, in.pos);
      } else if (c == '/' && in.pos + 1 < text.size() && text[in.pos + 1] == '/') {
        body.append_from(text, *in.segments, start, in.pos);
        skip_line(in);
        start = in.pos;
      } else if (c == '/' && in.pos + 1 < text.size() && text[in.pos + 1] == '*') {
        in.pos = morva_attr_end_of_comment(text, in.pos);
      } else {
        ++in.pos;
      }
    }
    body.append_from(text, *in.segments, start, in.pos);
    trim_end(body);
  }

  // A backslash at `at` followed by blanks only up to the line end.
  static bool continues_line(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
      if (text[i] == '\n')
        return true;
      if (!morva_attr_is_blank(text[i]))
        return false;
    }
    return false;
  }

  static void trim_end(MORVA_ATTR_SPELLED& spelled) {
    while (!spelled.text.empty() && std::isspace(static_cast<unsigned char>(spelled.text.back())))
      spelled.text.pop_back();
    while (!spelled.segments.empty() && spelled.segments.back().begin >= spelled.text.size())
      spelled.segments.pop_back();
  }

  void undefine(INPUT& in, std::size_t at) {
    skip_blanks(in);
    std::string name = read_identifier(in);
    if (name.empty())
      note(origin(in, at), "`undef needs a macro name");
    m_macros.erase(name);
  }

  // `include "FILE" (or <FILE>): searched in the including file's folder, then in the
  // include folders in order.
  void include(INPUT& in, std::size_t at) {
    skip_blanks(in);
    char open = in.pos < in.text.size() ? in.text[in.pos] : '\0';
    char close = open == '<' ? '>' : '"';
    std::size_t end =
        open == '"' || open == '<' ? in.text.find(close, in.pos + 1) : std::string_view::npos;
    std::size_t line_end = in.text.find('\n', in.pos);
    if (end == std::string_view::npos || (line_end != std::string_view::npos && end > line_end)) {
      note(origin(in, at), "`include needs a file name in quotes");
      skip_line(in);
      return;
    }
    std::string name(in.text.substr(in.pos + 1, end - in.pos - 1));
    in.pos = end + 1;
    emit_blank(in, at);
    if (m_include_depth >= MORVA_ATTR_MAX_INCLUDE_DEPTH) {
      note(origin(in, at), "includes nested deeper than " +
                               std::to_string(MORVA_ATTR_MAX_INCLUDE_DEPTH) + " files; \"" + name +
                               "\" is not read (does a file include itself?)");
      return;
    }
    std::string path = find_include(name, in.folder);
    if (path.empty()) {
      note(origin(in, at), "include file \"" + name + "\" not found");
      return;
    }
    std::optional<std::uint32_t> index = included_file(path, at, in);
    if (!index)
      return;
    // Reading a file again (an unguarded header included many times) puts out its text
    // again: that counts against the expansion budget like a macro's.
    std::size_t size = m_result.map.file(*index).text.size();
    if (over_budget(in, at, size, "\"" + name + "\" is not read"))
      return;
    reserve_output(size);
    ++m_include_depth;
    read_file(*index, morva_attr_folder_of(path));
    --m_include_depth;
  }

  // The map's index of included file `path`, read on its first include only; nothing when
  // it cannot be read or is too large (noted).
  std::optional<std::uint32_t> included_file(const std::string& path, std::size_t at,
                                             const INPUT& in) {
    auto known = m_included.find(path);
    if (known != m_included.end())
      return known->second;
    std::error_code code;
    std::uintmax_t size = std::filesystem::file_size(path, code);
    if (!code && size > MORVA_ATTR_MAX_INCLUDE_SIZE) {
      note(origin(in, at), "include file " + path + " holds more than " +
                               std::to_string(MORVA_ATTR_MAX_INCLUDE_SIZE) +
                               " bytes; it is not read");
      return std::nullopt;
    }
    MORVA_ATTR_INPUT_TEXT text = morva_attr_read_file(path);
    if (!text.ok) {
      note(origin(in, at), "include file " + text.error);
      return std::nullopt;
    }
    m_input_bytes += text.text.size();
    std::uint32_t index = m_result.map.add_file(path, {}, std::move(text.text));
    m_included.emplace(path, index);
    return index;
  }

  // The bytes all expansions and repeated includes of one source may put out: a multiple
  // of the input read (the source and each included file once).
  std::size_t budget() const {
    return std::max(MORVA_ATTR_MIN_EXPANSION_BUDGET, m_input_bytes * MORVA_ATTR_EXPANSION_FACTOR);
  }

  // Counts `size` more bytes against the budget; true (noted once, with `what` left out)
  // when the budget is spent.
  bool over_budget(const INPUT& in, std::size_t at, std::size_t size, const std::string& what) {
    if (m_expanded > budget())
      return true;
    m_expanded += size;
    if (m_expanded <= budget())
      return false;
    note(origin(in, at), "macro expansions and repeated includes exceed " +
                             std::to_string(budget()) + " bytes; " + what +
                             ", nor anything after it");
    return true;
  }

  std::string find_include(const std::string& name, const std::string& folder) const {
    std::error_code code;
    auto found = [&code](const std::string& path) {
      return std::filesystem::is_regular_file(path, code);
    };
    if (morva_attr_is_rooted_path(name))
      return found(name) ? name : std::string();
    if (found(folder + name))
      return folder + name;
    for (const std::string& dir : m_options.include_dirs) {
      std::string path = morva_attr_join_path(dir, name);
      if (found(path))
        return path;
    }
    return std::string();
  }

  // `line NUMBER "FILE" LEVEL: the next line is line NUMBER of FILE. Lines count from 1, so
  // a number of 0 is refused like a missing one (places never name line 0).
  void line(INPUT& in, std::size_t at) {
    skip_blanks(in);
    std::size_t digits = in.pos;
    while (in.pos < in.text.size() && std::isdigit(static_cast<unsigned char>(in.text[in.pos])))
      ++in.pos;
    std::string number(in.text.substr(digits, in.pos - digits));
    skip_blanks(in);
    std::size_t quote = in.pos;
    std::size_t end = quote < in.text.size() && in.text[quote] == '"'
                          ? morva_attr_end_of_string(in.text, quote)
                          : quote;
    bool good = !number.empty() && number.size() < 10 && std::stoi(number) > 0 && end > quote + 1 &&
                in.text[end - 1] == '"';
    skip_line(in);
    if (!good) {
      note(origin(in, at), "`line needs a line number from 1 and a file name in quotes");
      return;
    }
    if (in.pos + 1 >= in.text.size())
      return;
    MORVA_ATTR_ORIGIN next_line = origin(in, in.pos + 1);
    std::string name(in.text.substr(quote + 1, end - quote - 2));
    if (next_line.expansion < 0)
      m_result.map.add_line_mark(next_line.file, next_line.offset, std::stoi(number), name);
  }

  // `__FILE__ and `__LINE__: the place of the use.
  void builtin(INPUT& in, std::size_t at, const std::string& name) {
    MORVA_ATTR_PLACE place = m_result.map.place(origin(in, at));
    std::string text = name == "__LINE__" ? std::to_string(place.line) : "\"" + place.file + "\"";
    m_result.output.append(text, origin(in, at));
  }

  //----------------------------------------------------------------------------
  // Macro uses
  //----------------------------------------------------------------------------

  // "`NAME" or "`NAME(ARGUMENTS)" at `at`: replaced by the macro's body, with each formal
  // argument replaced by its actual, and that text read again for further macros.
  void use(INPUT& in, std::size_t at, const std::string& name) {
    auto found = m_macros.find(name);
    if (found == m_macros.end())
      return note(origin(in, at), "macro `" + name + " is not defined");
    if (std::find(m_active.begin(), m_active.end(), name) != m_active.end())
      return note(origin(in, at), "macro `" + name + " uses itself; it is not expanded again");
    if (m_active.size() >= static_cast<std::size_t>(MORVA_ATTR_MAX_MACRO_NESTING))
      return note(origin(in, at), "macro uses nested deeper than " +
                                      std::to_string(MORVA_ATTR_MAX_MACRO_NESTING) + "; `" + name +
                                      " is not expanded");
    const MORVA_ATTR_MACRO& macro = found->second;
    std::vector<MORVA_ATTR_ACTUAL> actuals;
    if (macro.function_like && !read_actuals(in, at, name, actuals))
      return;
    check_actual_count(in, at, name, macro, actuals);
    MORVA_ATTR_SPELLED expansion;
    std::int32_t id = m_result.map.add_expansion(name, origin(in, at));
    morva_attr_substitute(macro, in.text, *in.segments, actuals, id, expansion);
    if (over_budget(in, at, expansion.text.size(), "`" + name + " is not expanded"))
      return;
    INPUT inner;
    inner.text = expansion.text;
    inner.segments = &expansion.segments;
    inner.folder = in.folder;
    inner.conditional_base = m_conditionals.size();
    m_active.push_back(name);
    if (!inner.text.empty())
      read(inner);
    m_active.pop_back();
    close_conditionals(inner);
  }

  // "(A, B, ...)" after a function-like macro's name, possibly on a later line.
  bool read_actuals(INPUT& in, std::size_t at, const std::string& name,
                    std::vector<MORVA_ATTR_ACTUAL>& actuals) {
    std::size_t open = in.pos;
    while (open < in.text.size() && std::isspace(static_cast<unsigned char>(in.text[open])))
      ++open;
    if (open >= in.text.size() || in.text[open] != '(') {
      note(origin(in, at), "macro `" + name + " needs arguments in parentheses");
      return false;
    }
    in.pos = open + 1;
    for (;;) {
      MORVA_ATTR_ACTUAL actual;
      if (!read_argument(in, actual)) {
        note(origin(in, at), "unterminated argument list of macro `" + name);
        in.pos = in.text.size();
        return false;
      }
      actuals.push_back(actual);
      if (in.text[in.pos++] == ')')
        return true;
    }
  }

  // One argument up to the "," or ")" (left at `in.pos`) that ends it at bracket depth 0,
  // blanks around it trimmed; false at the end of the text.
  bool read_argument(INPUT& in, MORVA_ATTR_ACTUAL& actual) {
    std::string_view text = in.text;
    int depth = 0;
    std::size_t begin = in.pos;
    while (in.pos < text.size()) {
      char c = text[in.pos];
      if (depth == 0 && (c == ',' || c == ')')) {
        actual = trimmed(text, begin, in.pos);
        return true;
      }
      if (c == '"') {
        in.pos = morva_attr_end_of_string(text, in.pos);
        continue;
      }
      if (c == '/' && morva_attr_end_of_comment(text, in.pos) != in.pos) {
        in.pos = morva_attr_end_of_comment(text, in.pos);
        continue;
      }
      if (c == '(' || c == '[' || c == '{')
        ++depth;
      else if (c == ')' || c == ']' || c == '}')
        --depth;
      ++in.pos;
    }
    return false;
  }

  static MORVA_ATTR_ACTUAL trimmed(std::string_view text, std::size_t begin, std::size_t end) {
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
      ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
      --end;
    return MORVA_ATTR_ACTUAL{begin, end};
  }

  void check_actual_count(const INPUT& in, std::size_t at, const std::string& name,
                          const MORVA_ATTR_MACRO& macro,
                          const std::vector<MORVA_ATTR_ACTUAL>& actuals) {
    bool empty_call =
        macro.formals.empty() && actuals.size() == 1 && actuals[0].begin == actuals[0].end;
    if (actuals.size() > macro.formals.size() && !empty_call)
      note(origin(in, at), "macro `" + name + " takes " + std::to_string(macro.formals.size()) +
                               " arguments, not " + std::to_string(actuals.size()));
    for (std::size_t i = 0; i < macro.formals.size(); ++i) {
      bool given = i < actuals.size() && actuals[i].begin != actuals[i].end;
      if (!given && !macro.formals[i].has_default)
        note(origin(in, at),
             "macro `" + name + ": argument " + macro.formals[i].name + " has no value");
    }
  }

  const MORVA_ATTR_PREPROCESS_OPTIONS& m_options;
  MORVA_ATTR_PREPROCESSED& m_result;
  std::unordered_map<std::string, MORVA_ATTR_MACRO> m_macros;
  std::vector<CONDITIONAL> m_conditionals;
  std::vector<std::string> m_active; // macros being expanded, outermost first
  int m_include_depth = 0;
  std::size_t m_expanded = 0;    // bytes expansions and repeated includes put out so far
  std::size_t m_input_bytes = 0; // bytes of the source and the included files, each once
  std::unordered_map<std::string, std::uint32_t> m_included; // path -> the map's file
};

} // namespace

MORVA_ATTR_PREPROCESSED morva_attr_preprocess(const std::string& file, std::string_view source,
                                              const MORVA_ATTR_PREPROCESS_OPTIONS& options) {
  MORVA_ATTR_PREPROCESSED result;
  if (source.find('`') == std::string_view::npos) {
    std::uint32_t index = result.map.add_file(file, source);
    result.unchanged = source.data() ? source : std::string_view("", 0);
    result.segments.push_back(MORVA_ATTR_SEGMENT{0, MORVA_ATTR_ORIGIN{index, 0, -1}});
    return result;
  }
  PREPROCESSOR(options, result, source.size()).run(file, source);
  result.segments = std::move(result.output.segments);
  return result;
}
