//------------------------------------------------------------------------------
// morva_attr_condition.cpp
// A recursive descent over one line; each level reads its operands even when the left
// side already decides, so that the whole expression is taken.
//------------------------------------------------------------------------------
#include "morva_attr_condition.h"

#include "morva_attr_verilog_chars.h"

namespace {

// Evaluates while it parses, with no tree: each precedence level calls the next tighter one, from
// equivalence down to primary, which returns to parenthesized for a nested group. All levels share
// the caller's position, the depth count and m_good; once m_good is false, the operator loops stop
// and read() discards the computed value.
class CONDITION_READER {
public:
  CONDITION_READER(std::string_view text, std::size_t& pos,
                   const std::function<bool(std::string_view)>& defined)
      : m_text(text), m_pos(pos), m_defined(defined) {}

  std::optional<bool> read() {
    bool value = parenthesized();
    return m_good ? std::optional<bool>(value) : std::nullopt;
  }

private:
  void blanks() {
    while (m_pos < m_text.size() && morva_attr_is_blank(m_text[m_pos]))
      ++m_pos;
  }

  // Leaves the position after the blanks even when `word` does not match. Needs m_pos within the
  // text, since compare throws beyond its end.
  bool take(std::string_view word) {
    blanks();
    if (m_text.compare(m_pos, word.size(), word) != 0)
      return false;
    m_pos += word.size();
    return true;
  }

  // The false returned is only a placeholder; m_good carries the failure.
  bool fail() {
    m_good = false;
    return false;
  }

  // Parentheses and "!" count against one limit, so 64 open levels pass and the 65th fails.
  bool parenthesized() {
    if (!take("(") || ++m_depth > MORVA_ATTR_MAX_CONDITION_DEPTH)
      return fail();
    bool value = equivalence();
    if (!take(")"))
      fail();
    --m_depth;
    return value;
  }

  bool equivalence() {
    bool value = implication();
    while (m_good && take("<->"))
      value = value == implication();
    return value;
  }

  bool implication() {
    bool value = disjunction();
    while (m_good && take("->")) {
      bool right = disjunction();
      value = !value || right;
    }
    return value;
  }

  bool disjunction() {
    bool value = conjunction();
    while (m_good && take("||"))
      value = conjunction() || value;
    return value;
  }

  bool conjunction() {
    bool value = primary();
    while (m_good && take("&&"))
      value = primary() && value;
    return value;
  }

  bool primary() {
    blanks();
    if (take("!")) {
      if (++m_depth > MORVA_ATTR_MAX_CONDITION_DEPTH)
        return fail();
      bool value = !primary();
      --m_depth;
      return value;
    }
    if (m_pos < m_text.size() && m_text[m_pos] == '(')
      return parenthesized();
    std::size_t begin = m_pos;
    if (m_pos < m_text.size() && morva_attr_is_identifier_start(m_text[m_pos]))
      m_pos = morva_attr_end_of_identifier(m_text, m_pos);
    // No name was taken, as after the operator in "(A && )".
    if (begin == m_pos)
      return fail();
    return m_defined(m_text.substr(begin, m_pos - begin));
  }

  std::string_view m_text;
  std::size_t& m_pos;
  const std::function<bool(std::string_view)>& m_defined;
  bool m_good = true;
  int m_depth = 0;
};

} // namespace

std::optional<bool>
morva_attr_read_condition(std::string_view text, std::size_t& pos,
                          const std::function<bool(std::string_view)>& defined) {
  return CONDITION_READER(text, pos, defined).read();
}
