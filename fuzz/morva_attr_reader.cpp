//------------------------------------------------------------------------------
// morva_attr_reader.cpp
// Feeds arbitrary bytes to morva-attr's Verilog and VHDL readers and checks what they
// promise: positions inside the text, no NUL in a site's text, instance names on instance
// sites only.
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

void check(const MORVA_ATTR_SCAN& scan, std::string_view text) {
  int lines = line_count(text);
  for (const MORVA_ATTR_SITE& site : scan.sites) {
    if (site.line < 1 || site.line > lines || site.column < 1 ||
        site.text.find('\0') != std::string::npos ||
        (site.kind == MORVA_ATTR_KIND::ENTITY && !site.instance.empty()))
      std::abort();
  }
  for (const MORVA_ATTR_NOTE& note : scan.notes)
    if (note.line < 1 || note.line > lines || note.column < 1)
      std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  check(morva_attr_read_verilog("fuzz.v", text), text);
  check(morva_attr_read_vhdl("fuzz.vhd", text), text);
  return 0;
}
