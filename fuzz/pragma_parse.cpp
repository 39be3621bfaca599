// libFuzzer harness: whole attribute strings through the scanner and the parser, with a real
// string table, hex decoding and tracing switched by the first byte. No input may crash, end
// the process or leak; the one internal error a string can raise is an odd-length hex
// identifier, which only tools write. Every string is parsed twice, by a new scanner and by
// one scanner restarted input after input, and both parses must agree.
#include "morva_system_export.h"

#include "cfg/cfg.h"
#include "msg/msg.h"

#include <cstdint>
#include <cstdlib>
#include <list>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Below this length no option list can grow the parser stack beyond its first block, so an
// internal error unwinding through the parser cannot leave that block behind.
constexpr std::size_t HEX_INPUT_LIMIT = 700;
// The table only grows; a fresh one now and then keeps the run's memory flat.
constexpr int INPUTS_PER_TABLE = 20000;

struct HARNESS {
  HARNESS() {
    MSG_INTERNAL_ERROR::throw_on_report();
    // A listener keeps posted messages off standard error, which would slow the run.
    msg_add_listener([](const MSG_RECORD&) {});
  }
  std::unique_ptr<MORVA_STRING_TABLE> table;
  morva_yyFlexLexer reused;
  int inputs = 0;
};

// How one parse ended: its status (-1 for the hex internal error) and its records.
struct OUTCOME {
  int status = 0;
  std::list<MORVA_ASGN_TYPE> records;
};

bool same_records(const std::list<MORVA_ASGN_TYPE>& a, const std::list<MORVA_ASGN_TYPE>& b) {
  if (a.size() != b.size())
    return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
    if (i->section != j->section || i->source != j->source || i->target != j->target ||
        i->type != j->type || i->value != j->value)
      return false;
  return true;
}

OUTCOME parse_with(morva_yyFlexLexer& lexer, MORVA_STRING_TABLE* table,
                   MSG_TEXT_LOCATION_SCHEMA* location, bool hex) {
  OUTCOME outcome;
  morva_init_parser(table, &outcome.records, location);
  try {
    outcome.status = morva_yyparse(&lexer);
    if (outcome.status < 0 || outcome.status > 2)
      std::abort();
    if (outcome.status == 0 && lexer.has_fault())
      std::abort(); // a fault must never pass as an accepted string
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    if (!hex || e.condition != "*src != 0")
      std::abort();
    outcome.status = -1;
  }
  return outcome;
}

HARNESS& harness() {
  static HARNESS h;
  return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  HARNESS& h = harness();
  if (!h.table || ++h.inputs % INPUTS_PER_TABLE == 0)
    h.table = std::make_unique<MORVA_STRING_TABLE>();

  const std::uint8_t flags = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool hex = (flags & 1) && text.size() < HEX_INPUT_LIMIT;
  cfg_set_switch("morva_enable_hex_pragmas", hex);
  cfg_set_switch("morva_debug_pragma", flags & 2);
  msg_set_debug_level("MORVA", (flags & 4) ? MSG_D_LEVEL_2 : MSG_D_LEVEL_0);

  MSG_TEXT_LOCATION_SCHEMA location("fuzz.vhd", 1, 1);
  MSG_TEXT_LOCATION_SCHEMA* where = (flags & 8) ? &location : nullptr;
  std::istringstream stream(text);
  morva_yyFlexLexer lexer(&stream, nullptr);
  const OUTCOME fresh = parse_with(lexer, h.table.get(), where, hex);
  h.reused.restart(text.data(), text.size());
  const OUTCOME again = parse_with(h.reused, h.table.get(), where, hex);
  if (fresh.status != again.status || !same_records(fresh.records, again.records))
    std::abort();
  return 0;
}
