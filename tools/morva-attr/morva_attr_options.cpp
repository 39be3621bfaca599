//------------------------------------------------------------------------------
// morva_attr_options.cpp
//------------------------------------------------------------------------------
#include "morva_attr_options.h"

#include <algorithm>
#include <cctype>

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

bool is_library_switch(const std::string& name) {
  return std::any_of(std::begin(LIBRARY_SWITCHES), std::end(LIBRARY_SWITCHES),
                     [&name](const char* known) { return name == known; });
}

// The largest input any position can be counted in: INT_MAX bytes.
constexpr std::uint64_t MAX_INPUT_SIZE = 2147483647;

// "N", "NK", "NM" or "NG" (binary multiples) as a byte count; false when it is none.
bool parse_size(const std::string& text, std::uint64_t& size) {
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
    ++digits;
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
  if (count > (UINT64_MAX >> shift))
    return false;
  size = count << shift;
  return size > 0;
}

// Walks the arguments; each option that takes a value takes it from "--name=value" or from
// the next argument.
class COMMAND_LINE_READER {
public:
  explicit COMMAND_LINE_READER(const std::vector<std::string>& args) : m_args(args) {}

  MORVA_ATTR_COMMAND_LINE read() {
    bool options_ended = false;
    for (m_index = 0; m_index < m_args.size() && m_result.error.empty(); ++m_index) {
      const std::string& arg = m_args[m_index];
      if (options_ended || arg.empty() || arg[0] != '-')
        add_input(MORVA_ATTR_INPUT::KIND::FILE, arg);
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
  void fail(const std::string& error) {
    if (m_result.error.empty())
      m_result.error = error;
  }

  void add_input(MORVA_ATTR_INPUT::KIND kind, const std::string& value) {
    m_result.options.inputs.push_back(MORVA_ATTR_INPUT{kind, value});
  }

  void add_stdin() {
    for (const MORVA_ATTR_INPUT& input : m_result.options.inputs)
      if (input.kind == MORVA_ATTR_INPUT::KIND::STDIN)
        return fail("standard input (-) can be read only once");
    add_input(MORVA_ATTR_INPUT::KIND::STDIN, "");
  }

  // The value of option `name`: after "=" in `arg`, else the next argument.
  std::optional<std::string> value_of(const std::string& arg, const std::string& name) {
    if (arg.size() > name.size() && arg[name.size()] == '=')
      return arg.substr(name.size() + 1);
    if (m_index + 1 < m_args.size())
      return m_args[++m_index];
    fail("option " + name + " needs a value");
    return std::nullopt;
  }

  // True when `arg` is option `name`, alone or as "name=value".
  static bool is_option(const std::string& arg, const std::string& name) {
    return arg.compare(0, name.size(), name) == 0 &&
           (arg.size() == name.size() || arg[name.size()] == '=');
  }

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
    else
      fail("unknown option " + arg);
  }

  void read_text(const std::string& arg, const std::string& name) {
    if (std::optional<std::string> text = value_of(arg, name))
      add_input(MORVA_ATTR_INPUT::KIND::TEXT, *text);
  }

  void read_instance(const std::string& arg) {
    std::optional<std::string> name = value_of(arg, "--instance");
    if (!name)
      return;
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
    if (m_result.options.max_size > MAX_INPUT_SIZE)
      fail("--max-size can be at most " + std::to_string(MAX_INPUT_SIZE) +
           " bytes (lines and columns are counted in 32 bits)");
  }

  // "--list-settings", "--list-settings=NAME" or "--list-settings NAME".
  void read_list_settings(const std::string& arg) {
    std::string name;
    if (arg.size() > 15 && arg[15] == '=')
      name = arg.substr(16);
    else if (m_index + 1 < m_args.size() && !m_args[m_index + 1].empty() &&
             m_args[m_index + 1][0] != '-')
      name = m_args[++m_index];
    m_result.options.list_settings = name;
  }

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
    if (options.instance && !has_text)
      fail("--instance applies to -e texts and standard input, and none is given");
  }

  const std::vector<std::string>& m_args;
  std::size_t m_index = 0;
  MORVA_ATTR_COMMAND_LINE m_result;
};

} // namespace

MORVA_ATTR_COMMAND_LINE morva_attr_parse_command_line(const std::vector<std::string>& args) {
  return COMMAND_LINE_READER(args).read();
}

std::string morva_attr_usage() {
  return "Usage: morva-attr [OPTION]... [FILE]...\n"
         "Checks the tovari_attribute strings of Verilog (.v, .sv) and VHDL (.vhd, .vhdl)\n"
         "sources and prints the messages of the synthesis library at their file, line and\n"
         "column.\n"
         "\n"
         "  -e TEXT              check TEXT as an entity attribute (repeatable)\n"
         "  -                    read one attribute text from standard input\n"
         "  --instance NAME      check the -e texts and standard input as attributes of\n"
         "                       instance NAME\n"
         "  --settings FILE      use the settings catalogue FILE (JSON)\n"
         "  --cfg NAME=on|off    set configuration switch NAME (repeatable), for example\n"
         "                       morva_enable_hex_pragmas=on\n"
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
