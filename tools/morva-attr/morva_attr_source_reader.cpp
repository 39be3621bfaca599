//------------------------------------------------------------------------------
// morva_attr_source_reader.cpp
// Chooses the reader of a source by its file name, and maps places inside texts back to
// the source.
//------------------------------------------------------------------------------
#include "morva_attr_source_reader.h"

#include <algorithm>

namespace {

// The extension of `path` (from its last dot on, in its last component), as it is spelled.
std::string_view extension_of(const std::string& path) {
  // The scan runs backwards, so the first dot met is the last one; "a.b/top" stops at the slash
  // and has no extension. The view returned points into `path` and must not outlive it.
  for (std::size_t at = path.size(); at-- > 0;) {
    char c = path[at];
    if (c == '.')
      return std::string_view(path).substr(at);
    if (c == '/' || c == '\\')
      break;
  }
  return std::string_view();
}

// Leaves bytes outside A to Z alone, whatever the locale.
char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `a` equals the lower-case `lower` but for ASCII case.
bool same_without_case(std::string_view a, std::string_view lower) {
  // Different lengths can't match, and the check keeps `lower[i]` in range below. Only `a` is
  // folded, so an upper-case letter in `lower` would never match.
  if (a.size() != lower.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != lower[i])
      return false;
  return true;
}

// Columns saturate rather than wrap on absurd offsets.
int add_column(int column, std::size_t offset) {
  constexpr std::size_t most = 0x7fffffff;
  // The sum is made in std::size_t and cut to the limit before the cast, so the int never
  // overflows.
  std::size_t sum = static_cast<std::size_t>(column) + offset;
  return static_cast<int>(std::min(sum, most));
}

// The offsets at which the library's scanner could stand just after `token`, when it says
// column `within` (1-based, counted from the text's start or from its last line break).
std::size_t token_start(const std::string& text, std::size_t within, const std::string& token) {
  // The scanner's column doesn't say which line of the text it counts from, so each line start is
  // tried in turn and the first place where `token` really ends at that column wins. For "ab =
  // 12", token "12" and `within` 8, `end` is 7 and the token is found at offset 5.
  std::size_t line_start = 0;
  for (;;) {
    std::size_t end = line_start + within - 1;
    // The size test comes first because `end - token.size()` would wrap below zero for a token
    // longer than the text before it.
    if (end >= token.size() && end <= text.size() &&
        text.compare(end - token.size(), token.size(), token) == 0)
      return end - token.size();
    std::size_t newline = text.find('\n', line_start);
    if (newline == std::string::npos)
      break;
    line_start = newline + 1;
  }
  // No line fits: settle for the column counted from the text's start, cut to the text's length,
  // less the token's length where there is room for it.
  std::size_t end = std::min(within - 1, text.size());
  return end >= token.size() ? end - token.size() : 0;
}

// Collects what a reader hands over into one scan.
class COLLECTING_SINK : public MORVA_ATTR_SCAN_SINK {
public:
  void site(MORVA_ATTR_SITE&& site) override { m_scan.sites.push_back(std::move(site)); }
  void note(MORVA_ATTR_NOTE&& note) override { m_scan.notes.push_back(std::move(note)); }
  // Moves the scan out, so it is called once, after the reader has returned.
  MORVA_ATTR_SCAN take() { return std::move(m_scan); }

private:
  MORVA_ATTR_SCAN m_scan;
};

} // namespace

MORVA_ATTR_SHARED_TEXT::MORVA_ATTR_SHARED_TEXT(std::string text,
                                               std::vector<MORVA_ATTR_TEXT_SPAN> spans)
    : m_spelling(std::make_shared<const SPELLING>(SPELLING{std::move(text), std::move(spans)})) {}

const std::string& MORVA_ATTR_SHARED_TEXT::str() const {
  // A reference is returned, so the empty value has to outlive the call.
  static const std::string empty;
  return m_spelling ? m_spelling->text : empty;
}

const std::vector<MORVA_ATTR_TEXT_SPAN>& MORVA_ATTR_SHARED_TEXT::spans() const {
  static const std::vector<MORVA_ATTR_TEXT_SPAN> none;
  return m_spelling ? m_spelling->spans : none;
}

bool morva_attr_note_before(const MORVA_ATTR_NOTE& note, const MORVA_ATTR_SITE& site) {
  // Pairs compare by line first, then column, and a tie counts as before: for a site at 5:3, a
  // remark at 5:3 precedes it and one at 5:4 follows.
  return note.file != site.file ||
         std::make_pair(note.line, note.column) <= std::make_pair(site.line, site.column);
}

MORVA_ATTR_PLACE MORVA_ATTR_SITE::place_of(std::size_t offset) const {
  offset = std::min(offset, text.size());
  const std::vector<MORVA_ATTR_TEXT_SPAN>& spans = text.spans();
  if (spans.empty())
    return MORVA_ATTR_PLACE{file, line, add_column(column, offset)};
  // upper_bound finds the first run that starts after `offset`; the run before it holds the byte.
  // With runs at 0, 4 and 9, offset 6 finds 9, steps back to 4 and adds 2 to that run's column.
  auto span = std::upper_bound(
      spans.begin(), spans.end(), offset,
      [](std::size_t at, const MORVA_ATTR_TEXT_SPAN& run) { return at < run.offset; });
  if (span != spans.begin())
    --span;
  return MORVA_ATTR_PLACE{span->file.empty() ? file : span->file, span->line,
                          add_column(span->column, offset - span->offset)};
}

MORVA_ATTR_PLACE morva_attr_place_in_text(const MORVA_ATTR_SITE& site, int column,
                                          const std::string& token) {
  // Besides handling early messages, this keeps the difference below at 1 or more, which
  // token_start needs since it subtracts 1 from it. A site at column 20 and a message at 28 give
  // `within` 8.
  if (column <= site.column)
    return site.place_of(0);
  std::size_t within = static_cast<std::size_t>(column - site.column);
  return site.place_of(token_start(site.text.str(), within, token));
}

MORVA_HDL_LANGUAGE morva_attr_language_of(const std::string& path,
                                          std::optional<MORVA_HDL_LANGUAGE> fallback) {
  static const char* const verilog[] = {".v", ".sv", ".vh", ".svh", ".vl", ".vlog", ".verilog"};
  std::string_view extension = extension_of(path);
  // Known extensions are tested before `fallback` is looked at, so a ".vhd" file stays VHDL even
  // when the fallback says Verilog.
  for (const char* known : verilog)
    if (same_without_case(extension, known))
      return MORVA_HDL_LANGUAGE::VERILOG;
  if (same_without_case(extension, ".vhd") || same_without_case(extension, ".vhdl"))
    return MORVA_HDL_LANGUAGE::VHDL;
  return fallback ? *fallback : MORVA_HDL_LANGUAGE::UNKNOWN;
}

bool morva_attr_is_verilog_header(const std::string& path) {
  std::string_view extension = extension_of(path);
  return same_without_case(extension, ".vh") || same_without_case(extension, ".svh");
}

void morva_attr_read_source(MORVA_HDL_LANGUAGE language, const std::string& file,
                            std::string_view source,
                            const MORVA_ATTR_PREPROCESS_OPTIONS& preprocess,
                            MORVA_ATTR_SCAN_SINK& sink) {
  switch (language) {
  case MORVA_HDL_LANGUAGE::VERILOG:
    return morva_attr_read_verilog(file, source, preprocess, sink);
  case MORVA_HDL_LANGUAGE::VHDL:
    return morva_attr_read_vhdl(file, source, sink);
  // The sink is left untouched.
  case MORVA_HDL_LANGUAGE::UNKNOWN:
    break;
  }
}

MORVA_ATTR_SCAN morva_attr_read_source(MORVA_HDL_LANGUAGE language, const std::string& file,
                                       std::string_view source,
                                       const MORVA_ATTR_PREPROCESS_OPTIONS& preprocess) {
  // Sites and remarks land in two separate lists, so the order in which the reader merged them is
  // lost; morva_attr_note_before can restore it.
  COLLECTING_SINK sink;
  morva_attr_read_source(language, file, source, preprocess, sink);
  return sink.take();
}

MORVA_ATTR_SCAN morva_attr_read_verilog(const std::string& file, std::string_view source,
                                        const MORVA_ATTR_PREPROCESS_OPTIONS& preprocess) {
  return morva_attr_read_source(MORVA_HDL_LANGUAGE::VERILOG, file, source, preprocess);
}

MORVA_ATTR_SCAN morva_attr_read_vhdl(const std::string& file, std::string_view source) {
  // The preprocess options stay at their default, as the VHDL reader takes none.
  return morva_attr_read_source(MORVA_HDL_LANGUAGE::VHDL, file, source);
}
