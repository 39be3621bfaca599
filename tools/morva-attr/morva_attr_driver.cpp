//------------------------------------------------------------------------------
// morva_attr_driver.cpp
//------------------------------------------------------------------------------
#include "morva_attr_driver.h"

#include "morva_attr_checker.h"
#include "morva_attr_input.h"
#include "morva_attr_options.h"
#include "morva_attr_report.h"
#include "morva_attr_sarif.h"
#include "morva_attr_settings_list.h"

#include "acf/acf.h"
#include "cfg/cfg.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#ifndef MORVA_ATTR_VERSION
#define MORVA_ATTR_VERSION "unknown"
#endif

namespace {

// The names that stand for files in the locations of texts that come from no file.
const char* const COMMAND_LINE_NAME = "<command line>";
const char* const STDIN_NAME = "<stdin>";

MORVA_ATTR_SITE text_site(const std::string& name, const std::string& text,
                          const MORVA_ATTR_OPTIONS& options) {
  MORVA_ATTR_SITE site;
  site.file = name;
  site.text = text;
  if (options.instance) {
    site.kind = MORVA_ATTR_KIND::INSTANCE;
    site.instance = *options.instance;
  }
  return site;
}

// Checks every source file before anything is read or printed, so that a missing or
// refused one stops the run before any output. Every fault is reported; false when there
// was one.
bool check_inputs(const MORVA_ATTR_OPTIONS& options, std::ostream& err) {
  bool ok = true;
  for (const MORVA_ATTR_INPUT& input : options.inputs) {
    if (input.kind != MORVA_ATTR_INPUT::KIND::FILE)
      continue;
    MORVA_ATTR_INPUT_TEXT checked = morva_attr_check_file(input.value, options.max_size);
    std::string error = checked.error;
    if (checked.ok &&
        morva_attr_language_of(input.value, options.language) == MORVA_HDL_LANGUAGE::UNKNOWN)
      error = input.value + ": not a Verilog (.v, .sv) or VHDL (.vhd, .vhdl) source";
    if (!error.empty()) {
      err << "morva-attr: " << error << '\n';
      ok = false;
    }
  }
  return ok;
}

// The settings catalogue of --settings, read within the size limit; false with the fault
// reported.
bool load_settings(const MORVA_ATTR_OPTIONS& options, std::ostream& err) {
  if (!options.settings)
    return true;
  MORVA_ATTR_INPUT_TEXT text = morva_attr_read_file(*options.settings, options.max_size);
  std::string error = text.error;
  if (text.ok && !acf_load_catalogue_text(text.text, &error, *options.settings))
    text.ok = false;
  if (!text.ok)
    err << "morva-attr: " << error << '\n';
  return text.ok;
}

bool colour_wanted(const MORVA_ATTR_OPTIONS& options, const MORVA_ATTR_RUN_ENDING& ending) {
  if (options.color != MORVA_ATTR_COLOR::AUTO)
    return options.color == MORVA_ATTR_COLOR::ALWAYS;
  const char* no_color = std::getenv("NO_COLOR");
  return ending.out_is_terminal && !(no_color && *no_color);
}

std::unique_ptr<MORVA_ATTR_WRITER> writer_for(const MORVA_ATTR_OPTIONS& options,
                                              const MORVA_ATTR_RUN_ENDING& ending,
                                              std::ostream& out) {
  switch (options.format) {
  case MORVA_ATTR_FORMAT::JSON:
    return morva_attr_json_writer(out);
  case MORVA_ATTR_FORMAT::SARIF:
    return morva_attr_sarif_writer(out, MORVA_ATTR_VERSION);
  case MORVA_ATTR_FORMAT::TEXT:
    break;
  }
  MORVA_ATTR_TEXT_STYLE style;
  style.quiet = options.quiet;
  style.carets = options.carets;
  style.color = colour_wanted(options, ending);
  return morva_attr_text_writer(out, style);
}

// Checks the inputs one after the other, each attribute as soon as the reader hands it
// over, and prints each result at once; nothing of an attribute is held once it is printed.
// Returns false when an input could not be read (reported on `err`); the others are still
// checked and the report is still completed.
class STREAMING_RUN : public MORVA_ATTR_SCAN_SINK {
public:
  STREAMING_RUN(const MORVA_ATTR_OPTIONS& options, MORVA_ATTR_CHECKER& checker,
                MORVA_ATTR_WRITER& writer, std::istream& in, std::ostream& err)
      : m_options(options), m_checker(checker), m_writer(writer), m_in(in), m_err(err) {}

  bool run() {
    bool ok = true;
    for (const MORVA_ATTR_INPUT& input : m_options.inputs)
      ok = check_input(input) && ok;
    m_writer.finish(m_totals);
    return ok;
  }
  const MORVA_ATTR_TOTALS& totals() const { return m_totals; }

  // Checks and prints one attribute; the result is dropped once printed.
  void site(MORVA_ATTR_SITE&& site) override {
    MORVA_ATTR_RESULT result = m_checker.check(std::move(site));
    m_writer.result(result, m_sources);
    m_totals.add(result);
  }

  void note(MORVA_ATTR_NOTE&& note) override {
    m_writer.note(note, m_sources);
    m_totals.add(note);
  }

private:
  bool check_input(const MORVA_ATTR_INPUT& input) {
    if (input.kind == MORVA_ATTR_INPUT::KIND::TEXT) {
      check_text(COMMAND_LINE_NAME, input.value);
      return true;
    }
    if (input.kind == MORVA_ATTR_INPUT::KIND::STDIN) {
      MORVA_ATTR_INPUT_TEXT text =
          morva_attr_read_attribute_stream(m_in, STDIN_NAME, m_options.max_size);
      if (text.ok)
        check_text(STDIN_NAME, text.text);
      return report_fault(text);
    }
    MORVA_ATTR_INPUT_TEXT text = morva_attr_read_file(input.value, m_options.max_size);
    if (!text.ok)
      return report_fault(text);
    m_sources.set_current(input.value, text.text);
    morva_attr_read_source(morva_attr_language_of(input.value, m_options.language), input.value,
                           text.text, m_options.preprocess, *this);
    m_sources.set_current(std::string(), std::string_view());
    return true;
  }

  bool report_fault(const MORVA_ATTR_INPUT_TEXT& text) {
    if (!text.ok)
      m_err << "morva-attr: " << text.error << '\n';
    return text.ok;
  }

  void check_text(const std::string& name, const std::string& text) {
    m_sources.set_current(name, text);
    site(text_site(name, text, m_options));
    m_sources.set_current(std::string(), std::string_view());
  }

  const MORVA_ATTR_OPTIONS& m_options;
  MORVA_ATTR_CHECKER& m_checker;
  MORVA_ATTR_WRITER& m_writer;
  std::istream& m_in;
  std::ostream& m_err;
  MORVA_ATTR_SOURCE_LINES m_sources;
  MORVA_ATTR_TOTALS m_totals;
};

// A failed write of the report is a fault of the run: the user must not take a cut report
// for a whole one.
bool output_written(std::ostream& out, std::ostream& err) {
  errno = 0;
  out.flush();
  if (out)
    return true;
  err << "morva-attr: standard output: cannot be written"
      << (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()) << '\n';
  return false;
}

int list_settings(const MORVA_ATTR_OPTIONS& options, std::ostream& out, std::ostream& err) {
  std::string error;
  if (options.list_settings->empty())
    morva_attr_list_settings(out);
  else if (!morva_attr_describe_setting(out, *options.list_settings, error)) {
    err << "morva-attr: " << error << '\n';
    return MORVA_ATTR_EXIT_USAGE;
  }
  return output_written(out, err) ? MORVA_ATTR_EXIT_CLEAN : MORVA_ATTR_EXIT_USAGE;
}

// The process's end frees the checker (the library's state and every wrapper) at once, which
// is much faster than tearing it down piece by piece: the program ends with _Exit, which
// runs no static destructor. The checker is kept in a static so that it stays reachable (a
// leak checker sees memory the process still holds, not a leak) and is still torn down
// properly by a caller that returns from main instead.
void leave_to_process_end(std::unique_ptr<MORVA_ATTR_CHECKER> checker) {
  static std::unique_ptr<MORVA_ATTR_CHECKER> left;
  left = std::move(checker);
}

int check_and_report(const MORVA_ATTR_OPTIONS& options, const MORVA_ATTR_RUN_ENDING& ending,
                     std::istream& in, std::ostream& out, std::ostream& err) {
  for (const auto& [name, on] : options.switches)
    cfg_set_switch(name.c_str(), on);
  std::unique_ptr<MORVA_ATTR_WRITER> writer = writer_for(options, ending, out);
  auto checker = std::make_unique<MORVA_ATTR_CHECKER>();
  STREAMING_RUN run(options, *checker, *writer, in, err);
  bool read_all = run.run();
  if (ending.process_ends)
    leave_to_process_end(std::move(checker));
  if (!output_written(out, err) || !read_all)
    return MORVA_ATTR_EXIT_USAGE;
  return run.totals().clean() ? MORVA_ATTR_EXIT_CLEAN : MORVA_ATTR_EXIT_ERRORS;
}

} // namespace

int morva_attr_run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, const MORVA_ATTR_RUN_ENDING& ending) {
  MORVA_ATTR_COMMAND_LINE command_line = morva_attr_parse_command_line(args);
  if (!command_line.error.empty()) {
    err << "morva-attr: " << command_line.error << "\nTry 'morva-attr --help'.\n";
    return MORVA_ATTR_EXIT_USAGE;
  }
  const MORVA_ATTR_OPTIONS& options = command_line.options;
  if (options.help) {
    out << morva_attr_usage();
    return output_written(out, err) ? MORVA_ATTR_EXIT_CLEAN : MORVA_ATTR_EXIT_USAGE;
  }
  if (options.version) {
    out << "morva-attr " << MORVA_ATTR_VERSION << '\n';
    return output_written(out, err) ? MORVA_ATTR_EXIT_CLEAN : MORVA_ATTR_EXIT_USAGE;
  }
  for (const std::string& warning : options.warnings)
    err << "morva-attr: warning: " << warning << '\n';
  if (!check_inputs(options, err) || !load_settings(options, err))
    return MORVA_ATTR_EXIT_USAGE;
  if (options.list_settings)
    return list_settings(options, out, err);
  return check_and_report(options, ending, in, out, err);
}
