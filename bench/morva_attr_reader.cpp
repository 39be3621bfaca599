//------------------------------------------------------------------------------
// morva_attr_reader.cpp
// Bytes per second the source readers take on large generated sources, Verilog with
// preprocessing (guards, macros with and without arguments, directives) and VHDL, beside
// a line count of the same text (the least any reader must do) in the same run.
//------------------------------------------------------------------------------
#include "morva_attr_preprocessor.h"
#include "morva_attr_source_reader.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Both generators stop at the first whole design block that reaches this size, 33,554,432 bytes,
// so the text runs over by less than one block.
constexpr std::size_t SOURCE_BYTES = 32u << 20;

// A small deterministic generator, so that names, widths and values differ from module to
// module but every run reads the same text.
class NUMBERS {
public:
  // Steps a 64-bit linear congruential state, where unsigned overflow wraps by design, and keeps
  // the top 31 bits because the low bits repeat with short periods. The result lies in 0 to bound
  // - 1, so bound must not be zero.
  std::uint32_t next(std::uint32_t bound) {
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(m_state >> 33) % bound;
  }

private:
  // The fixed start value gives every fresh generator the same sequence, so each Verilog benchmark
  // can build its own copy of one text.
  std::uint64_t m_state = 0x2545f4914f6cdd1dull;
};

std::string verilog_module(NUMBERS& numbers, int index) {
  // Each entry ends so that the appended number completes it: with 17 the first becomes -name
  // MAX_FANOUT 17 and the second ends in -to r17. The number of entries must match the bound of 4
  // used to pick one.
  static const char* const settings[] = {"-name MAX_FANOUT ", "-name DONT_TOUCH on -to r",
                                         "KEEP_HIERARCHY = on; -name SLEW_RATE FAST -to q",
                                         "-name PRESERVE_REGISTER on -from clk -to r"};
  std::string n = std::to_string(index);
  std::string width = std::to_string(1 + numbers.next(64));
  std::string setting = settings[numbers.next(4)] + std::to_string(numbers.next(1000));
  std::string s;
  s += "// block " + n + ": generated datapath stage\n";
  s += "`ifdef SYNTHESIS\n(* tovari_attribute = \"" + setting + "\" *)\n`endif\n";
  s += "module stage_" + n + " #(parameter W = " + width + ") (\n";
  s += "  input wire clk, input wire [W-1:0] d, output reg [W-1:0] q\n);\n";
  s += "  reg [W-1:0] r; /* pipeline register */\n";
  s += "  always @(posedge clk) begin\n    r <= d ^ " + width + "'d" +
       std::to_string(numbers.next(1u << 20)) + ";\n    q <= r + `STEP;\n  end\n";
  // With 17 drawn, the macro call expands to an attribute holding -name MAX_FANOUT 17 in front of
  // the instance; the raw text has no such attribute here.
  s += "  `FANOUT(" + std::to_string(1 + numbers.next(64)) + ") sub_" + n +
       " u_sub (.clk(clk), .a(r), .y());\n";
  s += "  initial $display(\"stage " + n + " ready\");\n";
  s += "endmodule\n\n";
  return s;
}

std::string verilog_source() {
  NUMBERS numbers;
  // The definitions come first because every module uses STEP and FANOUT.
  std::string source = "`timescale 1ns / 1ps\n`default_nettype none\n`define STEP 1'b1\n"
                       "`define FANOUT(n) (* tovari_attribute = `\"-name MAX_FANOUT n`\" *)\n";
  for (int i = 0; source.size() < SOURCE_BYTES; ++i)
    source += verilog_module(numbers, i);
  return source;
}

std::string vhdl_source() {
  NUMBERS numbers;
  std::string source;
  for (int i = 0; source.size() < SOURCE_BYTES; ++i) {
    std::string n = std::to_string(i);
    source += "-- unit " + n + "\nentity e" + n + " is port (c : in character);\n";
    source += "  attribute tovari_attribute of e" + n + " : entity is \"-name MAX_FANOUT " +
              std::to_string(numbers.next(1000)) + "\";\nend entity;\n";
    source += "architecture rtl of e" + n + " is\n  signal q : character;\n";
    // A doubled quote stands for one quote inside a VHDL string and & joins the parts, so with 42
    // drawn the value is -name USER_NOTE "42" -to q.
    source += "  attribute tovari_attribute of u" + n + " : label is \"-name USER_NOTE \"\"" +
              std::to_string(numbers.next(100000)) + "\"\" \" &\n    \"-to q\";\nbegin\n";
    // The quote marks inside '"' and ''' must not be taken for the start of a string or the end of
    // a literal; the tick in q'length below opens no character literal either.
    source += "  q <= transport '\"' after 1 ns when c = ''' else c;\n";
    source += "  u" + n + " : entity work.sub port map (a => q'length);\nend;\n\n";
  }
  return source;
}

void set_bytes(benchmark::State& state, const std::string& source) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}

// The reference: counting the lines of the same text with memchr.
void BM_line_count(benchmark::State& state) {
  std::string source = verilog_source();
  for (auto _ : state) {
    std::size_t lines = 0;
    // memchr returns null once no newline is left, which ends the loop. Stepping past each hit
    // keeps one newline from being counted twice.
    for (const char* p = source.data();
         (p = static_cast<const char*>(std::memchr(p, '\n', source.data() + source.size() - p)));
         ++p)
      ++lines;
    benchmark::DoNotOptimize(lines);
  }
  set_bytes(state, source);
}

void BM_read_verilog_preprocessed(benchmark::State& state) {
  std::string source = verilog_source();
  MORVA_ATTR_PREPROCESS_OPTIONS options;
  // A definition without a value is enough for `ifdef; without it the guarded attribute in every
  // module would be skipped.
  options.defines.emplace_back("SYNTHESIS", std::nullopt);
  for (auto _ : state) {
    MORVA_ATTR_SCAN scan = morva_attr_read_verilog("bench.v", source, options);
    // Every module carries attributes, so an empty result or any note means the read went wrong
    // and its time says nothing.
    if (scan.sites.empty() || !scan.notes.empty())
      state.SkipWithError("the generated source did not read cleanly");
    benchmark::DoNotOptimize(scan.sites.data());
  }
  set_bytes(state, source);
}

// The preprocessor alone, to see its share.
void BM_preprocess_verilog(benchmark::State& state) {
  std::string source = verilog_source();
  // The same text and define as in the full Verilog read, so the two times can be compared.
  MORVA_ATTR_PREPROCESS_OPTIONS options;
  options.defines.emplace_back("SYNTHESIS", std::nullopt);
  for (auto _ : state) {
    MORVA_ATTR_PREPROCESSED result = morva_attr_preprocess("bench.v", source, options);
    benchmark::DoNotOptimize(result.text().data());
  }
  set_bytes(state, source);
}

void BM_read_vhdl(benchmark::State& state) {
  std::string source = vhdl_source();
  for (auto _ : state) {
    MORVA_ATTR_SCAN scan = morva_attr_read_vhdl("bench.vhd", source);
    if (scan.sites.empty() || !scan.notes.empty())
      state.SkipWithError("the generated source did not read cleanly");
    benchmark::DoNotOptimize(scan.sites.data());
  }
  set_bytes(state, source);
}

} // namespace

BENCHMARK(BM_line_count)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_verilog_preprocessed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_preprocess_verilog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_vhdl)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
