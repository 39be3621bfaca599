//------------------------------------------------------------------------------
// morva_attr_options.cpp
//------------------------------------------------------------------------------
#include "morva_attr_options.h"

#include "morva_attr_sources.h"

#include <cctype>
#include <filesystem>

namespace {

// Walks the arguments; each option that takes a value takes it from "--name=value" or from
// the next argument.
class COMMAND_LINE_READER {
public:
  explicit COMMAND_LINE_READER(const std::vector<std::string>& args) {
    MORVA_ATTR_EXPANDED_ARGS expanded = morva_attr_expand_command_files(args);
    m_args = std::move(expanded.args);
    m_result.error = expanded.error;
  }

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
  void fail(const std::string& error) {
    if (m_result.error.empty())
      m_result.error = error;
  }

  void add_input(MORVA_ATTR_INPUT::KIND kind, const std::string& value) {
    m_result.options.inputs.push_back(MORVA_ATTR_INPUT{kind, value});
  }

  // A source path; a folder stands for the sources found in it.
  void add_source(const std::string& path) {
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
    else if (!read_preprocess_option(arg))
      fail("unknown option " + arg);
  }

  // -D, +define+, -I, +incdir+ and --language; false for any other argument. (-f was
  // replaced by its command file's contents before; one left here has no file name.)
  bool read_preprocess_option(const std::string& arg) {
    MORVA_ATTR_PREPROCESS_OPTIONS& preprocess = m_result.options.preprocess;
    if (arg == "-f" || arg == "-F") {
      fail("option " + arg + " needs a command file");
    } else if (arg.compare(0, 2, "-D") == 0) {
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
    std::size_t equal = define.find('=');
    std::string name = define.substr(0, equal);
    bool identifier = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name)
      identifier = identifier && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!identifier)
      return fail("-D and +define+ take NAME or NAME=VALUE, not \"" + define + "\"");
    std::optional<std::string> value;
    if (equal != std::string::npos)
      value = define.substr(equal + 1);
    m_result.options.preprocess.defines.emplace_back(name, value);
  }

  static std::vector<std::string> plus_separated(const std::string& list) {
    std::vector<std::string> items;
    std::size_t at = 0;
    while (at <= list.size()) {
      std::size_t plus = list.find('+', at);
      std::size_t end = plus == std::string::npos ? list.size() : plus;
      if (end > at)
        items.push_back(list.substr(at, end - at));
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

  std::vector<std::string> m_args; // the arguments with command files expanded
  std::size_t m_index = 0;
  MORVA_ATTR_COMMAND_LINE m_result;
};

} // namespace

MORVA_ATTR_COMMAND_LINE morva_attr_parse_command_line(const std::vector<std::string>& args) {
  return COMMAND_LINE_READER(args).read();
}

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
         "  --json               print one JSON document instead of text\n"
         "  -q, --quiet          print only the messages\n"
         "  -h, --help           print this help and exit\n"
         "  --version            print the version and exit\n"
         "\n"
         "Exit status: 0 when every attribute was accepted without error, 1 when an error\n"
         "was reported, 2 for bad usage or an unreadable file.\n";
}
