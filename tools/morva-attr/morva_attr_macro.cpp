//------------------------------------------------------------------------------
// morva_attr_macro.cpp
//------------------------------------------------------------------------------
#include "morva_attr_macro.h"

#include "morva_attr_verilog_chars.h"

#include <cctype>

namespace {

// Builds the text of a macro use in one left-to-right scan of the body. Unchanged text isn't
// copied at once: `run` marks where the pending stretch begins, and it is flushed when a formal or
// a backquote sequence interrupts it, and once more at the end. A name that matches no formal
// yields the number of formals as its index and stays in the pending stretch.
std::size_t formal_index(const MORVA_ATTR_MACRO& macro, std::string_view name) {
  for (std::size_t i = 0; i < macro.formals.size(); ++i)
    if (macro.formals[i].name == name)
      return i;
  return macro.formals.size();
}

// The actual of formal number `index`, or its default; nothing for an empty actual
// without default.
void append_actual(const MORVA_ATTR_FORMAL& formal, std::size_t index, std::string_view text,
                   const std::vector<MORVA_ATTR_SEGMENT>& segments,
                   const std::vector<MORVA_ATTR_ACTUAL>& actuals, std::int32_t id,
                   MORVA_ATTR_SPELLED& out) {
  // The bounds test comes first because a use may give fewer actuals than there are formals. Only
  // the default is passed `id`, since its text comes from the definition.
  if (index < actuals.size() && actuals[index].begin != actuals[index].end)
    out.append_from(text, segments, actuals[index].begin, actuals[index].end);
  else if (formal.has_default)
    out.append_from(formal.default_text.text, formal.default_text.segments, 0,
                    formal.default_text.text.size(), id);
}

} // namespace

void morva_attr_substitute(const MORVA_ATTR_MACRO& macro, std::string_view text,
                           const std::vector<MORVA_ATTR_SEGMENT>& segments,
                           const std::vector<MORVA_ATTR_ACTUAL>& actuals, std::int32_t id,
                           MORVA_ATTR_SPELLED& out) {
  std::string_view body = macro.body.text;
  const std::vector<MORVA_ATTR_SEGMENT>& body_segments = macro.body.segments;
  std::size_t run = 0;
  std::size_t i = 0;
  auto flush = [&](std::size_t upto) { out.append_from(body, body_segments, run, upto, id); };
  auto replace = [&](std::size_t upto, std::size_t resume, std::string_view piece) {
    flush(upto);
    if (!piece.empty()) {
      MORVA_ATTR_ORIGIN where = morva_attr_origin_at(body_segments, upto);
      where.expansion = id;
      out.append(piece, where);
    }
    run = i = resume;
  };
  while (i < body.size()) {
    char c = body[i];
    if (c == '"') {
      i = morva_attr_end_of_string(body, i);
    } else if (c == '`' && body.compare(i, 2, "``") == 0) {
      // With `a` standing for foo, "a``_x" becomes foo_x: the formal is replaced, the two
      // backquotes are dropped, and "_x" is copied by the final flush.
      replace(i, i + 2, "");
    } else if (c == '`' && body.compare(i, 2, "`\"") == 0) {
      replace(i, i + 2, "\"");
    } else if (c == '`' && body.compare(i, 4, "`\\`\"") == 0) {
      replace(i, i + 4, "\\\"");
    } else if (c == '`') {
      // The name after a lone backquote is stepped over, so a macro or directive that shares a
      // formal's name is not replaced.
      i = morva_attr_end_of_identifier(body, i + 1);
    } else if (morva_attr_is_identifier_start(c)) {
      std::size_t end = morva_attr_end_of_identifier(body, i);
      std::size_t formal = formal_index(macro, body.substr(i, end - i));
      if (formal < macro.formals.size()) {
        flush(i);
        append_actual(macro.formals[formal], formal, text, segments, actuals, id, out);
        run = end;
      }
      i = end;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // A number is passed whole, so letters directly after its digits are not looked up as a
      // formal.
      i = morva_attr_end_of_identifier(body, i);
    } else {
      ++i;
    }
  }
  flush(body.size());
}
