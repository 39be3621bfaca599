//------------------------------------------------------------------------------
// morva_attr_options.cpp
//------------------------------------------------------------------------------
#include "morva_attr_options.h"

namespace {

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
      options.json = true;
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

  // "NAME=on" or "NAME=off".
  void read_switch(const std::string& arg) {
    std::optional<std::string> setting = value_of(arg, "--cfg");
    if (!setting)
      return;
    std::size_t equal = setting->rfind('=');
    std::string state = equal == std::string::npos ? "" : setting->substr(equal + 1);
    if (equal == 0 || equal == std::string::npos || (state != "on" && state != "off"))
      return fail("--cfg takes NAME=on or NAME=off, not \"" + *setting + "\"");
    m_result.options.switches.emplace_back(setting->substr(0, equal), state == "on");
  }

  void check_combination() {
    const MORVA_ATTR_OPTIONS& options = m_result.options;
    if (options.help || options.version)
      return;
    if (options.json && options.quiet)
      return fail("--json and --quiet cannot be used together");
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
         "  --json               print one JSON document instead of text\n"
         "  -q, --quiet          print only the messages\n"
         "  -h, --help           print this help and exit\n"
         "  --version            print the version and exit\n"
         "\n"
         "Exit status: 0 when every attribute was accepted without error, 1 when an error\n"
         "was reported, 2 for bad usage or an unreadable file.\n";
}
