//------------------------------------------------------------------------------
// morva_attr_source_map.cpp
//------------------------------------------------------------------------------
#include "morva_attr_source_map.h"

#include <algorithm>
#include <cstring>

namespace {

// `length` is how many bytes the last run already covers. A run of 5 bytes from offset 10 is
// continued only by offset 15 of the same file, brought in by the same expansion.
bool continues(const MORVA_ATTR_SEGMENT& last, std::size_t length, MORVA_ATTR_ORIGIN origin) {
  return last.origin.file == origin.file && last.origin.expansion == origin.expansion &&
         last.origin.offset + length == origin.offset;
}

// Line ends in bytes [begin, end) of `text` and the offset just after the last of them
// (`begin` when none).
std::pair<std::size_t, std::size_t> line_ends(std::string_view text, std::size_t begin,
                                              std::size_t end) {
  // For the whole of "a\nb\nc" the result is {2, 4}: two line ends, and the last line starts at
  // offset 4.
  std::size_t count = 0;
  std::size_t after_last = begin;
  const char* base = text.data();
  for (const char* p = base + begin; p < base + end;) {
    const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(base + end - p));
    if (!hit)
      break;
    p = static_cast<const char*>(hit) + 1;
    ++count;
    after_last = static_cast<std::size_t>(p - base);
  }
  return {count, after_last};
}

// The 0-based line of byte `offset` of `file` and the offset where that line starts.
std::pair<std::size_t, std::size_t> line_of(const MORVA_ATTR_MAPPED_FILE& file,
                                            std::size_t offset) {
  // `file` is const, but its mutable `blocks` and `last` are filled in here, so even a plain
  // lookup writes to the file's record. `offset` must not exceed the text size; `place` clamps it
  // before calling.
  std::vector<MORVA_ATTR_MAPPED_FILE::BLOCK_MARK>& blocks = file.blocks;
  std::size_t block = offset / MORVA_ATTR_LINE_BLOCK;
  if (blocks.empty())
    blocks.push_back({0, 0});
  // Each pass counts the line ends of the last marked block to make the mark of the next one. A
  // block without a line end passes on the earlier `line_start`, since the same line is still
  // running.
  while (blocks.size() <= block) {
    std::size_t begin = (blocks.size() - 1) * MORVA_ATTR_LINE_BLOCK;
    std::size_t end = std::min(begin + MORVA_ATTR_LINE_BLOCK, file.text.size());
    auto [count, after_last] = line_ends(file.text, begin, end);
    const MORVA_ATTR_MAPPED_FILE::BLOCK_MARK& last = blocks.back();
    blocks.push_back({last.lines_before + count, count ? after_last : last.line_start});
  }
  // Counting starts at the block's mark or at the last place, whichever is nearer before `offset`.
  // For offset 3000 the mark is at 2048; if the last place was 2900, just 100 bytes are read, but
  // a last place of 3100 is of no use.
  MORVA_ATTR_MAPPED_FILE::LAST_PLACE from{block * MORVA_ATTR_LINE_BLOCK, blocks[block].lines_before,
                                          blocks[block].line_start};
  if (file.last.offset <= offset && file.last.offset > from.offset)
    from = file.last;
  // The range ends before `offset`, so a line end standing at `offset` itself still belongs to the
  // line it closes.
  auto [count, after_last] = line_ends(file.text, from.offset, offset);
  file.last = {offset, from.lines_before + count, count ? after_last : from.line_start};
  return {file.last.lines_before, file.last.line_start};
}

// Line numbers saturate rather than wrap on absurd `line values or files.
int clamp_to_int(std::size_t value) {
  constexpr std::size_t most = 0x7fffffff;
  return static_cast<int>(std::min(value, most));
}

} // namespace

// An empty piece is dropped, as it would otherwise leave a segment that covers no byte. The
// segment is added before the text grows, because its `begin` is the old size.
void MORVA_ATTR_SPELLED::append(std::string_view piece, MORVA_ATTR_ORIGIN origin) {
  if (piece.empty())
    return;
  if (segments.empty() || !continues(segments.back(), text.size() - segments.back().begin, origin))
    segments.push_back(MORVA_ATTR_SEGMENT{text.size(), origin});
  text.append(piece);
}

void MORVA_ATTR_SPELLED::append_from(std::string_view from,
                                     const std::vector<MORVA_ATTR_SEGMENT>& from_segments,
                                     std::size_t begin, std::size_t end, std::int32_t expansion) {
  if (begin >= end)
    return;
  // Finds the first segment that begins after `begin`; the one before it holds the byte. With
  // segments at 0, 10 and 25 and `begin` 12, the search stops at 25 and steps back to 10. This
  // needs a first segment at 0, or there would be nothing to step back to.
  auto it = std::upper_bound(
      from_segments.begin(), from_segments.end(), begin,
      [](std::size_t at, const MORVA_ATTR_SEGMENT& segment) { return at < segment.begin; });
  --it;
  // Copies one piece per source segment. With segments at 0, 10 and 25, the range [12, 30) becomes
  // [12, 25), starting 2 bytes into its run, and [25, 30), starting at the beginning of the next.
  while (begin < end) {
    auto next = it + 1;
    std::size_t stop = next == from_segments.end() ? end : std::min(end, next->begin);
    MORVA_ATTR_ORIGIN origin = it->origin;
    origin.offset += begin - it->begin;
    // -1 replaces too: it marks the bytes as standing in the file itself. Lower values, such as
    // the default -2, leave each origin's own expansion as it is.
    if (expansion >= -1)
      origin.expansion = expansion;
    append(from.substr(begin, stop - begin), origin);
    begin = stop;
    it = next;
  }
}

namespace {

// The segment that holds byte `at`.
std::vector<MORVA_ATTR_SEGMENT>::const_iterator
segment_of(const std::vector<MORVA_ATTR_SEGMENT>& segments, std::size_t at) {
  // An offset before the first segment falls back to that segment. `segments` must not be empty,
  // since the callers dereference the result.
  auto it = std::upper_bound(
      segments.begin(), segments.end(), at,
      [](std::size_t offset, const MORVA_ATTR_SEGMENT& segment) { return offset < segment.begin; });
  return it != segments.begin() ? it - 1 : it;
}

} // namespace

MORVA_ATTR_ORIGIN morva_attr_origin_at(const std::vector<MORVA_ATTR_SEGMENT>& segments,
                                       std::size_t at) {
  // An `at` equal to the text's length gives the offset just after the last character, which lets
  // a caller point at the end of the text.
  auto it = segment_of(segments, at);
  MORVA_ATTR_ORIGIN origin = it->origin;
  origin.offset += at - it->begin;
  return origin;
}

bool morva_attr_in_one_segment(const std::vector<MORVA_ATTR_SEGMENT>& segments, std::size_t begin,
                               std::size_t end) {
  if (begin >= end)
    return true;
  auto it = segment_of(segments, begin);
  // The run holds the whole range when it is the last one or the next begins at `end` or later.
  // Runs split by a change of expansion count as separate, even if their bytes are neighbours in
  // the file.
  return it + 1 == segments.end() || (it + 1)->begin >= end;
}

void morva_attr_append_origins(const std::vector<MORVA_ATTR_SEGMENT>& segments, std::size_t begin,
                               std::size_t end, std::vector<MORVA_ATTR_ORIGIN>& out) {
  if (begin >= end)
    return;
  // Adds exactly `end - begin` origins, one per byte, so positions in `out` stay in step with the
  // bytes of the range.
  auto it = segment_of(segments, begin);
  for (std::size_t at = begin; at < end; ++at) {
    while (it + 1 != segments.end() && (it + 1)->begin <= at)
      ++it;
    MORVA_ATTR_ORIGIN origin = it->origin;
    origin.offset += at - it->begin;
    out.push_back(origin);
  }
}

std::uint32_t MORVA_ATTR_SOURCE_MAP::add_file(const std::string& name, std::string_view text,
                                              std::string owned) {
  auto file = std::make_unique<MORVA_ATTR_MAPPED_FILE>();
  file->name = name;
  file->owned = std::move(owned);
  // The view is taken after `owned` has reached its final place in the heap object; moving the
  // string afterwards could leave the view dangling. From here on `owned` must not be changed.
  file->text = file->owned.empty() ? text : std::string_view(file->owned);
  m_files.push_back(std::move(file));
  return static_cast<std::uint32_t>(m_files.size() - 1);
}

// `use` may itself carry an expansion, when the macro was used inside another one's text.
// `expansion_chain` follows these links outwards.
std::int32_t MORVA_ATTR_SOURCE_MAP::add_expansion(const std::string& macro, MORVA_ATTR_ORIGIN use) {
  m_expansions.push_back(MORVA_ATTR_EXPANSION{macro, use});
  return static_cast<std::int32_t>(m_expansions.size() - 1);
}

// Marks are appended as they come, while `place` searches them by binary search, so the marks of
// one file must be added in rising offset order.
void MORVA_ATTR_SOURCE_MAP::add_line_mark(std::uint32_t file, std::size_t offset, int line,
                                          const std::string& name) {
  m_files[file]->marks.push_back(MORVA_ATTR_MAPPED_FILE::LINE_MARK{offset, line, name});
}

MORVA_ATTR_PLACE MORVA_ATTR_SOURCE_MAP::place(MORVA_ATTR_ORIGIN origin) const {
  const MORVA_ATTR_MAPPED_FILE& file = *m_files[origin.file];
  std::size_t offset = std::min(origin.offset, file.text.size());
  auto [line, start] = line_of(file, offset);
  MORVA_ATTR_PLACE place{file.name, clamp_to_int(line + 1), clamp_to_int(offset - start + 1)};
  auto mark = std::upper_bound(
      file.marks.begin(), file.marks.end(), offset,
      [](std::size_t at, const MORVA_ATTR_MAPPED_FILE::LINE_MARK& m) { return at < m.offset; });
  if (mark != file.marks.begin()) {
    --mark;
    std::size_t mark_line = line_of(file, mark->offset).first;
    place.file = mark->name;
    place.line = clamp_to_int(static_cast<std::size_t>(mark->line) + (line - mark_line));
  }
  return place;
}

std::vector<MORVA_ATTR_RELATED>
MORVA_ATTR_SOURCE_MAP::expansion_chain(MORVA_ATTR_ORIGIN origin) const {
  std::vector<MORVA_ATTR_RELATED> chain;
  // Ends at a use that stands in a file itself (-1). If A was used in the text of B, a character
  // from A gives the use of A and then the use of B.
  for (std::int32_t at = origin.expansion; at >= 0;) {
    const MORVA_ATTR_EXPANSION& expansion = this->expansion(at);
    chain.push_back(
        MORVA_ATTR_RELATED{place(expansion.use), "in expansion of macro `" + expansion.macro});
    at = expansion.use.expansion;
  }
  return chain;
}

// `place` and `previous` carry over from byte to byte, so a map lookup is needed only where the
// source position jumps or a new line starts.
std::vector<MORVA_ATTR_TEXT_SPAN> morva_attr_spans_of(const MORVA_ATTR_SOURCE_MAP& map,
                                                      const std::vector<MORVA_ATTR_ORIGIN>& origins,
                                                      const std::string& site_file) {
  std::vector<MORVA_ATTR_TEXT_SPAN> spans;
  MORVA_ATTR_ORIGIN previous;
  MORVA_ATTR_PLACE place;
  for (std::size_t i = 0; i < origins.size(); ++i) {
    const MORVA_ATTR_ORIGIN& origin = origins[i];
    // The byte before must not be a line end, since the next byte then starts a new line and
    // stepping the column would be wrong. The expansion is not compared, as spans tell only file,
    // line and column.
    bool next_on_line = i > 0 && origin.file == previous.file &&
                        origin.offset == previous.offset + 1 &&
                        map.file(origin.file).text[previous.offset] != '\n';
    if (next_on_line) {
      ++place.column;
    } else {
      place = map.place(origin);
      const MORVA_ATTR_TEXT_SPAN* last = spans.empty() ? nullptr : &spans.back();
      // After a lookup the byte may still continue the last span. If that span starts at byte 4 in
      // column 10, byte 7 belongs to it only in column 13 of the same line and file; column 14
      // starts a new span. An empty file name in a span stands for `site_file`, so it is turned
      // back before comparing.
      bool same_run = last && place.line == last->line &&
                      place.column == last->column + static_cast<int>(i - last->offset) &&
                      place.file == (last->file.empty() ? site_file : last->file);
      if (!same_run)
        spans.push_back(MORVA_ATTR_TEXT_SPAN{i, place.file == site_file ? "" : place.file,
                                             place.line, place.column});
    }
    previous = origin;
  }
  return spans;
}
