//------------------------------------------------------------------------------
// morva_attr_program.cpp
// morva-attr end to end, as a user runs it: a generated Verilog file of 100,000 modules
// with one short tovari_attribute each is read from disk, checked and reported as text,
// JSON and SARIF. The peer is reading the same file and counting its lines (what wc -l
// does), the least any tool that looks at the file must spend.
//------------------------------------------------------------------------------
#include "morva_attr_driver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int MODULE_COUNT = 100000;

// Short attributes of many settings and values; one in ten is bad (an unknown name, an
// illegal value or a syntax error), as in a design under work.
std::string attribute_text(int i) {
  std::string n = std::to_string(i % 97);
  switch (i % 10) {
  case 0:
    return "-name MAX_FANOUT " + n;
  case 1:
    return "-name KEEP_HIERARCHY " + std::string(i % 2 ? "on" : "off");
  case 2:
    return "-name RAM_STYLE " + std::string(i % 3 ? "BLOCK" : "LUT");
  case 3:
    return "LOGIC_LEVEL_LIMIT = " + n;
  case 4:
    return "-name DONT_TOUCH on -to q" + n;
  case 5:
    return "-name POWER_UP_LEVEL " + std::string(i % 2 ? "HIGH" : "LOW");
  case 6:
    return "-name USER_NOTE n" + n;
  case 7:
    return "-name SAFE_STATE_MACHINE on";
  case 8:
    return "-name MULTIPLIER_STYLE " + std::string(i % 2 ? "DSP" : "LOGIC");
  default:
    return i % 3 == 0 ? "-name FAST_MODE on" : i % 3 == 1 ? "-name MAX_FANOUT x" + n : "= " + n;
  }
}

// The generated file, written once per process.
const std::string& source_path() {
  static const std::string path = [] {
    std::string file =
        (std::filesystem::temp_directory_path() / "morva_attr_bench_modules.v").string();
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < MODULE_COUNT; ++i)
      out << "(* tovari_attribute = \"" << attribute_text(i) << "\" *)\nmodule m" << i
          << "(input clk, output q);\nendmodule\n";
    return file;
  }();
  return path;
}

// Output that is formatted in full and then dropped.
class DISCARD : public std::streambuf {
protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

void BM_morva_attr_program(benchmark::State& state, const char* format) {
  const std::string& path = source_path();
  DISCARD discard;
  std::ostream out(&discard);
  std::ostringstream err;
  std::istringstream in;
  for (auto _ : state) {
    int status = morva_attr_run({"--format", format, path}, in, out, err);
    if (status != 1)
      state.SkipWithError("the run did not end with status 1 (errors found)");
  }
  state.SetItemsProcessed(state.iterations() * MODULE_COUNT);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}

// The peer: read the file and count its lines.
void BM_read_file_and_count_lines(benchmark::State& state) {
  const std::string& path = source_path();
  for (auto _ : state) {
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t lines = 0;
    for (char c : text)
      lines += c == '\n';
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * MODULE_COUNT);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}

} // namespace

BENCHMARK_CAPTURE(BM_morva_attr_program, text, "text")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_morva_attr_program, json, "json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_morva_attr_program, sarif, "sarif")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_file_and_count_lines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
