//------------------------------------------------------------------------------
// morva_attr_reader.cpp
// Feeds arbitrary bytes to morva-attr's Verilog (preprocessed) and VHDL readers and checks
// what they promise: positions inside the text, for every character of a site's text too,
// no NUL in a site's text, instance names on instance sites only.
//------------------------------------------------------------------------------
#include "morva_attr_source_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

int line_count(std::string_view text) {
  int lines = 1;
  for (char c : text)
    lines += c == '\n' ? 1 : 0;
  return lines;
}

// Places in the fuzzed text itself lie inside it; a Verilog `line directive may give any
// line number, and macros from the command line stand in "<command line>".
void check(const MORVA_ATTR_SCAN& scan, std::string_view text, const char* file) {
  int lines = text.find("`line") == std::string_view::npos ? line_count(text) : 0x7fffffff;
  auto bad_place = [&](const std::string& in, int line, int column) {
    return line < 1 || column < 1 || (in == file && line > lines);
  };
  for (const MORVA_ATTR_SITE& site : scan.sites) {
    if (bad_place(site.file, site.line, site.column) ||
        site.text.str().find('\0') != std::string::npos ||
        (site.kind == MORVA_ATTR_KIND::ENTITY && !site.instance.empty()))
      std::abort();
    for (std::size_t i = 0; i <= site.text.size(); ++i) {
      MORVA_ATTR_PLACE place = site.place_of(i);
      if (bad_place(place.file, place.line, place.column))
        std::abort();
    }
  }
  for (const MORVA_ATTR_NOTE& note : scan.notes)
    if (bad_place(note.file, note.line, note.column))
      std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  MORVA_ATTR_PREPROCESS_OPTIONS options;
  options.defines.emplace_back("SYNTHESIS", std::nullopt);
  options.defines.emplace_back("TEXT", "\"-name X\"");
  check(morva_attr_read_verilog("fuzz.v", text, options), text, "fuzz.v");
  check(morva_attr_read_vhdl("fuzz.vhd", text), text, "fuzz.vhd");
  return 0;
}
