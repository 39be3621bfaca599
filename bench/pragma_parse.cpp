// Attribute strings of typical sizes parsed per second through the scanner and the parser,
// with a real string table: a new scanner on a stream per string, and one scanner
// restarted for each string (the way the elaboration context runs them).
#include "morva_system_export.h"

#include <benchmark/benchmark.h>

#include <list>
#include <sstream>
#include <string>

namespace {

const char* const SHORT_ATTRIBUTE = "-name MAX_FANOUT 16";
const char* const MEDIUM_ATTRIBUTE =
    "-from \"u_core/q[3]\" -to top|u2:d -name MAX_FANOUT 12; KEEP_HIERARCHY = on; "
    "{-section_id bank2} IO_STANDARD = LVCMOS33";

std::string long_attribute() {
  std::string text;
  for (int i = 0; i < 20; ++i)
    text += (i ? "; " : "") + std::string("-to \"u_ram/mem[") + std::to_string(i) +
            "]\" -name RAM_STYLE block";
  return text;
}

// One parse in the caller's sequence: copy, stream, scanner, parser set-up, parse.
int parse_once(MORVA_STRING_TABLE* table, const std::string& text,
               std::list<MORVA_ASGN_TYPE>* records) {
  const std::string copy(text);
  std::istringstream stream(copy);
  morva_yyFlexLexer lexer(&stream, nullptr);
  morva_init_parser(table, records, nullptr);
  return morva_yyparse(&lexer);
}

// One parse on a scanner kept from parse to parse, restarted on the text.
int parse_restarted(MORVA_STRING_TABLE* table, const std::string& text,
                    std::list<MORVA_ASGN_TYPE>* records) {
  static morva_yyFlexLexer lexer;
  lexer.restart(text.data(), text.size());
  morva_init_parser(table, records, nullptr);
  return morva_yyparse(&lexer);
}

using PARSE = int (*)(MORVA_STRING_TABLE*, const std::string&, std::list<MORVA_ASGN_TYPE>*);

void parse_attribute(benchmark::State& state, const std::string& text, PARSE parse = parse_once) {
  MORVA_STRING_TABLE table;
  std::list<MORVA_ASGN_TYPE> records;
  for (auto _ : state) {
    records.clear();
    if (parse(&table, text, &records) != 0) {
      state.SkipWithError("the attribute did not parse");
      break;
    }
    benchmark::DoNotOptimize(records.size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["records"] = static_cast<double>(records.size());
}

void BM_ParseShortAttribute(benchmark::State& state) {
  parse_attribute(state, SHORT_ATTRIBUTE);
}
void BM_ParseMediumAttribute(benchmark::State& state) {
  parse_attribute(state, MEDIUM_ATTRIBUTE);
}
void BM_ParseLongAttribute(benchmark::State& state) {
  parse_attribute(state, long_attribute());
}

void BM_ParseShortAttributeRestarted(benchmark::State& state) {
  parse_attribute(state, SHORT_ATTRIBUTE, parse_restarted);
}
void BM_ParseMediumAttributeRestarted(benchmark::State& state) {
  parse_attribute(state, MEDIUM_ATTRIBUTE, parse_restarted);
}
void BM_ParseLongAttributeRestarted(benchmark::State& state) {
  parse_attribute(state, long_attribute(), parse_restarted);
}

} // namespace

BENCHMARK(BM_ParseShortAttribute);
BENCHMARK(BM_ParseMediumAttribute);
BENCHMARK(BM_ParseLongAttribute);
BENCHMARK(BM_ParseShortAttributeRestarted);
BENCHMARK(BM_ParseMediumAttributeRestarted);
BENCHMARK(BM_ParseLongAttributeRestarted);

BENCHMARK_MAIN();
