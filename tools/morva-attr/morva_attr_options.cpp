//------------------------------------------------------------------------------
// morva_attr_options.cpp
//------------------------------------------------------------------------------
#include "morva_attr_options.h"

#include "morva_attr_sources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// The configuration switches the synthesis library reads; a switch by another name is set
// but changes nothing, which is worth a warning (most likely a misspelling).
const char* const LIBRARY_SWITCHES[] = {
    "morva_auto_fill_source_for_instance_asgn_with_target",
    "morva_debug_pragma",
    "morva_enable_hex_pragmas",
    "tolva_clone_netlists",
    "kis_clone_generic_netlists",
};

// The comparison is exact, including case. The answer only decides whether a warning is given; the
// switch is set either way.
bool is_library_switch(const std::string& name) {
  return std::any_of(std::begin(LIBRARY_SWITCHES), std::end(LIBRARY_SWITCHES),
                     [&name](const char* known) { return name == known; });
}

// The largest input any position can be counted in: INT_MAX bytes.
constexpr std::uint64_t MAX_INPUT_SIZE = 2147483647;

// "N", "NK", "NM" or "NG" (binary multiples) as a byte count; false when it is none.
bool parse_size(const std::string& text, std::uint64_t& size) {
  // "64K" has two digits and the unit K, so the result is 64 << 10 = 65536.
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
    ++digits;
  // At most 15 digits keeps std::stoull from throwing for a number out of range, and only one
  // character may follow them.
  if (digits == 0 || digits > 15 || text.size() > digits + 1)
    return false;
  int shift = 0;
  if (text.size() == digits + 1) {
    char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    shift = unit == 'K' ? 10 : unit == 'M' ? 20 : unit == 'G' ? 30 : -1;
    if (shift < 0)
      return false;
  }
  std::uint64_t count = std::stoull(text.substr(0, digits));
  // Tested before shifting, because the shift would silently drop high bits: with G the largest
  // count that passes is 17179869183.
  if (count > (UINT64_MAX >> shift))
    return false;
  size = count << shift;
  // Zero is refused, but `size` has been overwritten by then, so a caller must not use it after
  // false.
  return size > 0;
}

// Walks the arguments; each option that takes a value takes it from "--name=value" or from
// the next argument.
class COMMAND_LINE_READER {
public:
  // Command files are expanded before any option is looked at, so their contents are read as if
  // typed in place. An error from the expansion keeps the loop in `read` from starting.
  explicit COMMAND_LINE_READER(const std::vector<std::string>& args) {
    MORVA_ATTR_EXPANDED_ARGS expanded = morva_attr_expand_command_files(args);
    m_args = std::move(expanded.args);
    m_result.error = expanded.error;
  }

  // Stops at the first error and returns the options as far as they were read, so the caller has
  // to look at `error` first. After "--" everything is a source, even "-" or a name that starts
  // with a dash. An empty argument also counts as a source, and testing for it first keeps
  // `arg[0]` meaningful.
  MORVA_ATTR_COMMAND_LINE read() {
    bool options_ended = false;
    for (m_index = 0; m_index < m_args.size() && m_result.error.empty(); ++m_index) {
      const std::string& arg = m_args[m_index];
      if (options_ended || arg.empty() || (arg[0] != '-' && arg[0] != '+'))
        add_source(arg);
      else if (arg == "-")
        add_stdin();
      else if (arg == "--")
        options_ended = true;
      else
        read_option(arg);
    }
    if (m_result.error.empty())
      check_combination();
    return m_result;
  }

private:
  // The first error wins; a later one is usually only its consequence.
  void fail(const std::string& error) {
    if (m_result.error.empty())
      m_result.error = error;
  }

  void add_input(MORVA_ATTR_INPUT::KIND kind, const std::string& value) {
    m_result.options.inputs.push_back(MORVA_ATTR_INPUT{kind, value});
  }

  // A source path; a folder stands for the sources found in it.
  void add_source(const std::string& path) {
    // The error code overload returns false for a missing path instead of throwing, so such a path
    // becomes an ordinary FILE input and is not refused here.
    std::error_code code;
    if (!std::filesystem::is_directory(path, code))
      return add_input(MORVA_ATTR_INPUT::KIND::FILE, path);
    std::vector<std::string> sources = morva_attr_sources_in_folder(path);
    if (sources.empty())
      return fail(path + ": no Verilog or VHDL sources in this folder");
    for (const std::string& source : sources)
      add_input(MORVA_ATTR_INPUT::KIND::FILE, source);
  }

  void add_stdin() {
    for (const MORVA_ATTR_INPUT& input : m_result.options.inputs)
      if (input.kind == MORVA_ATTR_INPUT::KIND::STDIN)
        return fail("standard input (-) can be read only once");
    add_input(MORVA_ATTR_INPUT::KIND::STDIN, "");
  }

  // The value of option `name`: after "=" in `arg`, else the next argument.
  std::optional<std::string> value_of(const std::string& arg, const std::string& name) {
    // An empty value after "=" is still a value: "--settings=" gives an empty path and does not
    // reach for the next argument.
    if (arg.size() > name.size() && arg[name.size()] == '=')
      return arg.substr(name.size() + 1);
    // The next argument is taken whatever it looks like, so "-e -x" checks the text "-x". Moving
    // `m_index` on keeps `read` from seeing it a second time.
    if (m_index + 1 < m_args.size())
      return m_args[++m_index];
    fail("option " + name + " needs a value");
    return std::nullopt;
  }

  // True when `arg` is option `name`, alone or as "name=value".
  static bool is_option(const std::string& arg, const std::string& name) {
    // The character after the name must be "=" or nothing, so "--formats" is not mistaken for
    // "--format".
    return arg.compare(0, name.size(), name) == 0 &&
           (arg.size() == name.size() || arg[name.size()] == '=');
  }

  // Options with one value overwrite what came before, so the last one counts; inputs, macros,
  // folders and switches add up in order. --help and --version do not end the reading, so a wrong
  // option after them is still an error. "-e" is matched exactly, which makes "-eTEXT" an unknown
  // option.
  void read_option(const std::string& arg) {
    MORVA_ATTR_OPTIONS& options = m_result.options;
    if (arg == "--help" || arg == "-h")
      options.help = true;
    else if (arg == "--version")
      options.version = true;
    else if (arg == "--json")
      set_format(MORVA_ATTR_FORMAT::JSON);
    else if (arg == "--no-caret")
      options.carets = false;
    else if (is_option(arg, "--format"))
      read_format(arg);
    else if (is_option(arg, "--color"))
      read_color(arg);
    else if (is_option(arg, "--max-size"))
      read_max_size(arg);
    else if (is_option(arg, "--list-settings"))
      read_list_settings(arg);
    else if (arg == "--quiet" || arg == "-q")
      options.quiet = true;
    else if (arg == "-e")
      read_text(arg, "-e");
    else if (is_option(arg, "--instance"))
      read_instance(arg);
    else if (is_option(arg, "--settings"))
      read_settings(arg);
    else if (is_option(arg, "--cfg"))
      read_switch(arg);
    else if (!read_preprocess_option(arg))
      fail("unknown option " + arg);
  }

  // -D, +define+, -I, +incdir+ and --language; false for any other argument. (-f was
  // replaced by its command file's contents before; one left here has no file name.)
  bool read_preprocess_option(const std::string& arg) {
    // True means the argument was recognised, even when its value was refused: the error is
    // recorded by then, and false would have the caller report an unknown option.
    MORVA_ATTR_PREPROCESS_OPTIONS& preprocess = m_result.options.preprocess;
    if (arg == "-f" || arg == "-F") {
      fail("option " + arg + " needs a command file");
    } else if (arg.compare(0, 2, "-D") == 0) {
      // "-DW=8" carries its value in the same argument and yields "W=8"; a bare "-D" takes the
      // next argument. "-I" works the same way.
      std::optional<std::string> define = arg.size() > 2 ? arg.substr(2) : value_of(arg, "-D");
      if (define)
        add_define(*define);
    } else if (arg.compare(0, 8, "+define+") == 0) {
      for (const std::string& define : plus_separated(arg.substr(8)))
        add_define(define);
    } else if (arg.compare(0, 2, "-I") == 0) {
      std::optional<std::string> dir = arg.size() > 2 ? arg.substr(2) : value_of(arg, "-I");
      if (dir)
        preprocess.include_dirs.push_back(*dir);
    } else if (arg.compare(0, 8, "+incdir+") == 0) {
      for (const std::string& dir : plus_separated(arg.substr(8)))
        preprocess.include_dirs.push_back(dir);
    } else if (is_option(arg, "--language")) {
      read_language(arg);
    } else {
      return false;
    }
    return true;
  }

  // "NAME" or "NAME=VALUE"; a macro name is an identifier.
  void add_define(const std::string& define) {
    // Only the first "=" separates, so "A=B=C" defines A as "B=C". Without one, `find` gives npos
    // and `substr` takes the whole text as the name.
    std::size_t equal = define.find('=');
    std::string name = define.substr(0, equal);
    bool identifier = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name)
      identifier = identifier && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!identifier)
      return fail("-D and +define+ take NAME or NAME=VALUE, not \"" + define + "\"");
    // "W" leaves the value unset while "W=" sets it to the empty text, so the two stay distinct
    // for the preprocessor.
    std::optional<std::string> value;
    if (equal != std::string::npos)
      value = define.substr(equal + 1);
    m_result.options.preprocess.defines.emplace_back(name, value);
  }

  // Empty pieces are dropped: "W=8++X" gives "W=8" and "X", and an empty list gives nothing,
  // without an error. A macro value that itself holds a plus sign has to be given with -D, which
  // does not split.
  static std::vector<std::string> plus_separated(const std::string& list) {
    std::vector<std::string> items;
    std::size_t at = 0;
    while (at <= list.size()) {
      std::size_t plus = list.find('+', at);
      std::size_t end = plus == std::string::npos ? list.size() : plus;
      if (end > at)
        items.push_back(list.substr(at, end - at));
      // At the last piece `end` is the list's size, so this step goes one past it and ends the
      // loop.
      at = end + 1;
    }
    return items;
  }

  void read_language(const std::string& arg) {
    std::optional<std::string> name = value_of(arg, "--language");
    if (!name)
      return;
    if (*name == "verilog")
      m_result.options.language = MORVA_HDL_LANGUAGE::VERILOG;
    else if (*name == "vhdl")
      m_result.options.language = MORVA_HDL_LANGUAGE::VHDL;
    else
      fail("--language takes verilog or vhdl, not \"" + *name + "\"");
  }

  void read_text(const std::string& arg, const std::string& name) {
    if (std::optional<std::string> text = value_of(arg, name))
      add_input(MORVA_ATTR_INPUT::KIND::TEXT, *text);
  }

  void read_instance(const std::string& arg) {
    std::optional<std::string> name = value_of(arg, "--instance");
    if (!name)
      return;
    // An empty name can come from "--instance=" or from an empty next argument.
    if (name->empty())
      return fail("--instance needs a non-empty instance name");
    m_result.options.instance = *name;
  }

  void read_settings(const std::string& arg) {
    if (std::optional<std::string> path = value_of(arg, "--settings"))
      m_result.options.settings = *path;
  }

  // "NAME=on" or "NAME=off"; a name the library does not read is set with a warning.
  void read_switch(const std::string& arg) {
    std::optional<std::string> setting = value_of(arg, "--cfg");
    if (!setting)
      return;
    // `value_of` has already cut off "--cfg=", so this is the "=" between the switch name and its
    // state, and "--cfg=NAME=on" works like "--cfg NAME=on".
    std::size_t equal = setting->find('=');
    std::string state = equal == std::string::npos ? "" : setting->substr(equal + 1);
    if (equal == 0 || equal == std::string::npos || (state != "on" && state != "off"))
      return fail("--cfg takes NAME=on or NAME=off, not \"" + *setting + "\"");
    std::string name = setting->substr(0, equal);
    if (!is_library_switch(name))
      m_result.options.warnings.push_back("--cfg " + name +
                                          ": the synthesis library reads no switch of that name");
    m_result.options.switches.emplace_back(name, state == "on");
  }

  // Sets `format` and `json` together so that they cannot disagree: "--json --format text" ends
  // with text and `json` false.
  void set_format(MORVA_ATTR_FORMAT format) {
    m_result.options.format = format;
    m_result.options.json = format == MORVA_ATTR_FORMAT::JSON;
  }

  void read_format(const std::string& arg) {
    std::optional<std::string> format = value_of(arg, "--format");
    if (!format)
      return;
    if (*format == "text")
      set_format(MORVA_ATTR_FORMAT::TEXT);
    else if (*format == "json")
      set_format(MORVA_ATTR_FORMAT::JSON);
    else if (*format == "sarif")
      set_format(MORVA_ATTR_FORMAT::SARIF);
    else
      fail("--format takes text, json or sarif, not \"" + *format + "\"");
  }

  // A bare "--color" never uses the next argument, so in "--color never" the word "never" is read
  // as a source path; the value has to follow "=".
  void read_color(const std::string& arg) {
    // "--color" alone means always, as in the GNU tools.
    std::optional<std::string> when =
        arg == "--color" ? std::optional<std::string>("always") : value_of(arg, "--color");
    if (!when)
      return;
    if (*when == "auto")
      m_result.options.color = MORVA_ATTR_COLOR::AUTO;
    else if (*when == "always")
      m_result.options.color = MORVA_ATTR_COLOR::ALWAYS;
    else if (*when == "never")
      m_result.options.color = MORVA_ATTR_COLOR::NEVER;
    else
      fail("--color takes auto, always or never, not \"" + *when + "\"");
  }

  // Lines and columns are counted in 32 bits, so no input may be longer than that can
  // count; the limit then also keeps every position from overflowing.
  void read_max_size(const std::string& arg) {
    std::optional<std::string> text = value_of(arg, "--max-size");
    if (!text)
      return;
    if (!parse_size(*text, m_result.options.max_size))
      return fail("--max-size takes a positive number of bytes (with K, M or G), not \"" + *text +
                  "\"");
    // "2G" is 2147483648, one more than the limit, and is refused, while "1G" and "2047M" pass.
    if (m_result.options.max_size > MAX_INPUT_SIZE)
      fail("--max-size can be at most " + std::to_string(MAX_INPUT_SIZE) +
           " bytes (lines and columns are counted in 32 bits)");
  }

  // "--list-settings", "--list-settings=NAME" or "--list-settings NAME".
  void read_list_settings(const std::string& arg) {
    std::string name;
    // 15 is the length of "--list-settings", so the name starts at 16.
    if (arg.size() > 15 && arg[15] == '=')
      name = arg.substr(16);
    else if (m_index + 1 < m_args.size() && !m_args[m_index + 1].empty() &&
             m_args[m_index + 1][0] != '-')
      name = m_args[++m_index];
    // Set even when the name is empty: its presence asks for the listing, and an empty name stands
    // for the whole catalogue.
    m_result.options.list_settings = name;
  }

  // Runs after all arguments are read, because these rules depend on the whole line and not on the
  // order of options. Requests that only print something need no input and skip every check.
  void check_combination() {
    const MORVA_ATTR_OPTIONS& options = m_result.options;
    if (options.help || options.version || options.list_settings)
      return;
    if (options.format != MORVA_ATTR_FORMAT::TEXT && options.quiet)
      return fail(
          std::string(options.format == MORVA_ATTR_FORMAT::JSON ? "--json" : "--format sarif") +
          " and --quiet cannot be used together");
    if (options.inputs.empty())
      return fail("no input: give source files, -e TEXT or - for standard input");
    bool has_text = false;
    for (const MORVA_ATTR_INPUT& input : options.inputs)
      has_text = has_text || input.kind != MORVA_ATTR_INPUT::KIND::FILE;
    // The instance name concerns only texts given directly, so a line with nothing but source
    // files is refused instead of ignoring the option.
    if (options.instance && !has_text)
      fail("--instance applies to -e texts and standard input, and none is given");
  }

  std::vector<std::string> m_args; // the arguments with command files expanded
  // Index of the argument being read. It is a member because the functions that take a following
  // argument as a value move it on.
  std::size_t m_index = 0;
  MORVA_ATTR_COMMAND_LINE m_result;
};

} // namespace

// Each call uses a fresh reader, so nothing carries over from an earlier command line.
MORVA_ATTR_COMMAND_LINE morva_attr_parse_command_line(const std::vector<std::string>& args) {
  return COMMAND_LINE_READER(args).read();
}

// The sizes here are plain text: the default has to be kept equal to MORVA_ATTR_DEFAULT_MAX_SIZE
// and the maximum to MAX_INPUT_SIZE by hand, and a new option needs its own entry.
std::string morva_attr_usage() {
  return "Usage: morva-attr [OPTION]... [FILE]...\n"
         "Checks the tovari_attribute strings of Verilog (.v, .sv, .vh, .svh, .vl, .vlog,\n"
         ".verilog) and VHDL (.vhd, .vhdl) sources and prints the messages of the synthesis\n"
         "library at their file, line and column. A FILE that is a folder stands for the\n"
         "sources in it and its subfolders.\n"
         "\n"
         "  -e TEXT              check TEXT as an entity attribute (repeatable)\n"
         "  -                    read one attribute text from standard input\n"
         "  --instance NAME      check the -e texts and standard input as attributes of\n"
         "                       instance NAME\n"
         "  --settings FILE      use the settings catalogue FILE (JSON)\n"
         "  --cfg NAME=on|off    set configuration switch NAME (repeatable), for example\n"
         "                       morva_enable_hex_pragmas=on\n"
         "  -D NAME[=VALUE], +define+NAME[=VALUE]\n"
         "                       define Verilog macro NAME (VALUE 1 when not given)\n"
         "  -I DIR, +incdir+DIR  search DIR for `include files (after the including\n"
         "                       file's folder)\n"
         "  -f FILE              read options and sources from command file FILE; its\n"
         "                       relative paths are taken from FILE's folder\n"
         "  --language verilog|vhdl\n"
         "                       read files without a known extension in this language\n"
         "  --format FORMAT      print text (the default), json (one JSON document) or\n"
         "                       sarif (a SARIF 2.1.0 log for code review)\n"
         "  --json               the same as --format json\n"
         "  --color[=WHEN]       colour the text: auto (on a terminal, unless NO_COLOR is\n"
         "                       set; the default), always or never\n"
         "  --no-caret           do not show the source line under each message\n"
         "  --list-settings [NAME]  print the settings catalogue (or one setting) and exit\n"
         "  --max-size SIZE      refuse inputs larger than SIZE bytes (K, M, G allowed;\n"
         "                       default 1G, at most 2147483647)\n"
         "  -q, --quiet          print only the messages\n"
         "  -h, --help           print this help and exit\n"
         "  --version            print the version and exit\n"
         "\n"
         "Exit status: 0 when every attribute was accepted without error, 1 when an error\n"
         "was reported, 2 for bad usage, an unreadable or refused input or a failed write\n"
         "of the output.\n";
}
