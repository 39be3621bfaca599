//------------------------------------------------------------------------------
// morva_attr_sources.cpp
//------------------------------------------------------------------------------
#include "morva_attr_sources.h"

#include "morva_attr_input.h"
#include "morva_attr_paths.h"
#include "morva_attr_source_reader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace {

// Whether the backslash before `next` takes it as it is. On Windows a backslash is also
// the folder separator ("C:\rtl\top.v", "\\server\share"), so there it escapes only a
// quote and a blank; elsewhere it escapes any character.
bool escapes(char next) {
#ifdef _WIN32
  return next == '"' || next == ' ' || next == '\t';
#else
  (void)next;
  return true;
#endif
}

// Splits a command file into its arguments. A backslash takes the next character as it
// is (see escapes()), in quotes too ("\"" for a quote in a quoted argument).
std::vector<std::string> split_command_file(const std::string& text) {
  std::vector<std::string> words;
  // `i` is the next unread byte; every branch below moves it forward, which is what ends the loop.
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    // The cast matters: std::isspace is undefined for negative values, which bytes above 127 can
    // be as plain char.
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#' || text.compare(i, 2, "//") == 0) {
      // Comments are looked for only where a word could start, so "a//b" and "a#b" stay whole
      // words. The line end itself is left for the blank branch.
      std::size_t end = text.find('\n', i);
      i = end == std::string::npos ? text.size() : end;
    } else {
      // Quoted and bare pieces that touch form one word: -D"A B"C gives "-DA BC", and "" alone
      // gives an empty argument.
      std::string word;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
        if (text[i] == '"') {
          ++i;
          // A quoted piece may run over line ends. A backslash that is the last byte of the text
          // has nothing to take and stands for itself.
          while (i < text.size() && text[i] != '"') {
            if (text[i] == '\\' && i + 1 < text.size() && escapes(text[i + 1]))
              ++i;
            word += text[i++];
          }
          // Steps over the closing quote, or stays at the text's end when there is none.
          i = std::min(i + 1, text.size());
        } else if (text[i] == '\\' && i + 1 < text.size() && escapes(text[i + 1])) {
          word += text[i + 1];
          i += 2;
        } else {
          word += text[i++];
        }
      }
      words.push_back(word);
    }
  }
  return words;
}

// "+incdir+A+B" with A and B taken from `folder`.
std::string rebase_incdir(const std::string& folder, const std::string& option) {
  const std::string prefix = "+incdir+";
  std::string result = prefix;
  std::size_t at = prefix.size();
  // For "+incdir+a+b" (11 bytes), `at` goes 8, 10, 12: it takes "a", then "b", then stops. The
  // last step always lands past the end, so a final piece without a plus is still handled.
  while (at <= option.size()) {
    std::size_t plus = option.find('+', at);
    std::size_t end = plus == std::string::npos ? option.size() : plus;
    // Empty pieces, as in "a++b", are dropped, and a plus is written only between folders that
    // were kept.
    if (end > at) {
      if (result.size() > prefix.size())
        result += '+';
      result += morva_attr_join_path(folder, option.substr(at, end - at));
    }
    at = end + 1;
  }
  return result;
}

// Options whose value is the next argument and is no path to rebase.
bool takes_plain_value(const std::string& arg) {
  // Only the separate form is matched; "-DNAME" in one word passes through as an ordinary option.
  // An option missing here would have its value joined to the folder like a source path, or taken
  // for an option if it starts with "-".
  static const char* const names[] = {"-e", "--instance", "--settings", "--cfg",     "--language",
                                      "-D", "--format",   "--color",    "--max-size"};
  for (const char* name : names)
    if (arg == name)
      return true;
  return false;
}

class COMMAND_FILE_EXPANDER {
public:
  MORVA_ATTR_EXPANDED_ARGS expand(const std::vector<std::string>& args) {
    add(args, "", 0);
    // The result is moved out, so an expander serves one call.
    return std::move(m_result);
  }

private:
  bool failed() const { return !m_result.error.empty(); }

  void fail(const std::string& error) {
    // The first fault is kept, and since add() tests failed() on each turn, it stops every level
    // of nesting.
    if (!failed())
      m_result.error = error;
  }

  // Appends `args`, read from a command file in `folder` (empty: the command line).
  void add(const std::vector<std::string>& args, const std::string& folder, int depth) {
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size() && !failed(); ++i) {
      const std::string& arg = args[i];
      bool has_next = i + 1 < args.size();
      if (options_ended) {
        // After "--" even "-f" is a path, not an option.
        m_result.args.push_back(morva_attr_join_path(folder, arg));
      } else if (arg == "--") {
        options_ended = true;
        m_result.args.push_back(arg);
      } else if ((arg == "-f" || arg == "-F") && has_next) {
        // The nested file's arguments are appended right here, so they keep their place among the
        // neighbours. An "-f" with nothing after it falls to the general option branch and is
        // passed on as it is.
        read_command_file(morva_attr_join_path(folder, args[++i]), depth + 1);
      } else if (arg == "-I" && has_next) {
        m_result.args.push_back(arg);
        m_result.args.push_back(morva_attr_join_path(folder, args[++i]));
      } else if (arg.size() > 2 && arg.compare(0, 2, "-I") == 0) {
        m_result.args.push_back("-I" + morva_attr_join_path(folder, arg.substr(2)));
      } else if (arg.compare(0, 8, "+incdir+") == 0) {
        m_result.args.push_back(rebase_incdir(folder, arg));
      } else if (takes_plain_value(arg) && has_next) {
        m_result.args.push_back(arg);
        m_result.args.push_back(args[++i]);
      } else if (!arg.empty() && (arg[0] == '-' || arg[0] == '+')) {
        m_result.args.push_back(arg);
      } else {
        // An empty argument ends up here too, since the branch above tests for it before looking
        // at the first character.
        m_result.args.push_back(morva_attr_join_path(folder, arg));
      }
    }
  }

  void read_command_file(const std::string& path, int depth) {
    // The command line is depth 0 and a file it names is depth 1, so a chain of 16 files is
    // accepted and the 17th is refused.
    if (depth > MORVA_ATTR_MAX_COMMAND_FILE_DEPTH)
      return fail(path + ": command files nested deeper than " +
                  std::to_string(MORVA_ATTR_MAX_COMMAND_FILE_DEPTH));
    std::error_code code;
    // Resolving links and ".." gives one key to a file reached by different spellings, so a cycle
    // is seen however it is written. If that fails, the path as written serves.
    std::string key = std::filesystem::weakly_canonical(path, code).string();
    if (code)
      key = path;
    if (m_open.count(key))
      return fail(path + ": command file includes itself");
    MORVA_ATTR_INPUT_TEXT text = morva_attr_read_file(path);
    if (!text.ok)
      return fail("command file " + text.error);
    // The key is held only while the file's own arguments are expanded, so naming one file twice
    // in a row is allowed and only a file inside itself is refused.
    m_open.insert(key);
    // Taken from the path as written, not from the resolved key: with a linked command file,
    // relative paths start from the link's folder.
    std::string folder = std::filesystem::path(path).parent_path().string();
    add(split_command_file(text.text), folder, depth);
    m_open.erase(key);
  }

  MORVA_ATTR_EXPANDED_ARGS m_result;
  std::set<std::string> m_open; // command files being read, to refuse a cycle
};

} // namespace

MORVA_ATTR_EXPANDED_ARGS morva_attr_expand_command_files(const std::vector<std::string>& args) {
  return COMMAND_FILE_EXPANDER().expand(args);
}

std::vector<std::string> morva_attr_sources_in_folder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> sources;
  std::error_code code;
  // If `dir` can't be opened, `code` is set, the loop doesn't run and the list is empty.
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, code);
  for (fs::recursive_directory_iterator end; !code && it != end; it.increment(code)) {
    // A separate code, so that an entry whose type can't be told is skipped without ending the
    // walk, which stops on `code`.
    std::error_code type_code;
    if (it->is_regular_file(type_code) && !morva_attr_is_verilog_header(it->path().string()) &&
        morva_attr_language_of(it->path().string()) != MORVA_HDL_LANGUAGE::UNKNOWN)
      sources.push_back(it->path().string());
  }
  // Directory iteration has no specified order.
  std::sort(sources.begin(), sources.end(), morva_attr_path_less);
  return sources;
}
