//------------------------------------------------------------------------------
// morva_attr_driver.cpp
//------------------------------------------------------------------------------
#include "morva_attr_driver.h"

#include "morva_attr_checker.h"
#include "morva_attr_input.h"
#include "morva_attr_options.h"
#include "morva_attr_report.h"

#include "cfg/cfg.h"

#ifndef MORVA_ATTR_VERSION
#define MORVA_ATTR_VERSION "unknown"
#endif

namespace {

// The names that stand for files in the locations of texts that come from no file.
const char* const COMMAND_LINE_NAME = "<command line>";
const char* const STDIN_NAME = "<stdin>";

// One input made ready to check: the attributes found in it and the reader's notes.
struct PREPARED_INPUT {
  MORVA_ATTR_SCAN scan;
};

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

// Reads and scans one input; false with the fault in `error`.
bool prepare(const MORVA_ATTR_INPUT& input, const MORVA_ATTR_OPTIONS& options, std::istream& in,
             PREPARED_INPUT& prepared, std::string& error) {
  if (input.kind == MORVA_ATTR_INPUT::KIND::TEXT) {
    prepared.scan.sites.push_back(text_site(COMMAND_LINE_NAME, input.value, options));
    return true;
  }
  if (input.kind == MORVA_ATTR_INPUT::KIND::STDIN) {
    MORVA_ATTR_INPUT_TEXT text = morva_attr_read_attribute_stream(in, STDIN_NAME);
    error = text.error;
    if (text.ok)
      prepared.scan.sites.push_back(text_site(STDIN_NAME, text.text, options));
    return text.ok;
  }
  // Read first, so that a missing file or a directory is reported as such whatever its name.
  MORVA_ATTR_INPUT_TEXT text = morva_attr_read_file(input.value);
  if (!text.ok) {
    error = text.error;
    return false;
  }
  MORVA_HDL_LANGUAGE language = morva_attr_language_of(input.value, options.language);
  if (language == MORVA_HDL_LANGUAGE::UNKNOWN) {
    error = input.value + ": not a Verilog (.v, .sv) or VHDL (.vhd, .vhdl) source";
    return false;
  }
  prepared.scan = morva_attr_read_source(language, input.value, text.text, options.preprocess);
  return true;
}

// Reads every input before anything is checked, so that an unreadable one stops the run
// before any output. Every fault is reported; false when there was one.
bool prepare_all(const MORVA_ATTR_OPTIONS& options, std::istream& in,
                 std::vector<PREPARED_INPUT>& prepared, std::ostream& err) {
  bool ok = true;
  for (const MORVA_ATTR_INPUT& input : options.inputs) {
    std::string error;
    prepared.emplace_back();
    if (!prepare(input, options, in, prepared.back(), error)) {
      err << "morva-attr: " << error << '\n';
      ok = false;
    }
  }
  return ok;
}

MORVA_ATTR_RUN check_all(std::vector<PREPARED_INPUT>& prepared) {
  MORVA_ATTR_CHECKER checker;
  MORVA_ATTR_RUN run;
  for (PREPARED_INPUT& input : prepared) {
    MORVA_ATTR_INPUT_RESULT outcome;
    outcome.notes = std::move(input.scan.notes);
    for (const MORVA_ATTR_SITE& site : input.scan.sites)
      outcome.results.push_back(checker.check(site));
    run.inputs.push_back(std::move(outcome));
  }
  return run;
}

} // namespace

int morva_attr_run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  MORVA_ATTR_COMMAND_LINE command_line = morva_attr_parse_command_line(args);
  if (!command_line.error.empty()) {
    err << "morva-attr: " << command_line.error << "\nTry 'morva-attr --help'.\n";
    return MORVA_ATTR_EXIT_USAGE;
  }
  const MORVA_ATTR_OPTIONS& options = command_line.options;
  if (options.help) {
    out << morva_attr_usage();
    return MORVA_ATTR_EXIT_CLEAN;
  }
  if (options.version) {
    out << "morva-attr " << MORVA_ATTR_VERSION << '\n';
    return MORVA_ATTR_EXIT_CLEAN;
  }
  std::vector<PREPARED_INPUT> prepared;
  if (!prepare_all(options, in, prepared, err))
    return MORVA_ATTR_EXIT_USAGE;
  std::string error;
  if (options.settings && !MORVA_ATTR_CHECKER::load_settings(*options.settings, error)) {
    err << "morva-attr: " << error << '\n';
    return MORVA_ATTR_EXIT_USAGE;
  }
  for (const auto& [name, on] : options.switches)
    cfg_set_switch(name.c_str(), on);
  MORVA_ATTR_RUN run = check_all(prepared);
  if (options.json)
    morva_attr_print_json(out, run);
  else
    morva_attr_print_text(out, run, options.quiet);
  return run.clean() ? MORVA_ATTR_EXIT_CLEAN : MORVA_ATTR_EXIT_ERRORS;
}
