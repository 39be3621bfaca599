//------------------------------------------------------------------------------
// hdb_gen_enum_flag.h
// A word of flag bits named by the small numbers of an enumeration.
//------------------------------------------------------------------------------
#pragma once

/// Flag word of enumeration E stored in word type W: enumerator n names bit n.
/// Numbers at or beyond the word's width name no bit (tests false, changes nothing).
template <typename E, typename W>
class HDB_GEN_ENUM_FLAG {
public:
  HDB_GEN_ENUM_FLAG() = default;
  explicit HDB_GEN_ENUM_FLAG(W word) : m_word(word) {}

  /// Whether bit `flag` is set.
  bool test(E flag) const { return in_range(flag) && (m_word & bit(flag)) != 0; }
  /// Sets bit `flag` alone.
  void set(E flag) {
    if (in_range(flag))
      m_word |= bit(flag);
  }
  /// Clears bit `flag` alone.
  void clear(E flag) {
    if (in_range(flag))
      m_word &= static_cast<W>(~bit(flag));
  }
  /// The whole word.
  W get_word() const { return m_word; }
  /// Replaces the whole word.
  void set_word(W word) { m_word = word; }

  bool operator==(const HDB_GEN_ENUM_FLAG& other) const { return m_word == other.m_word; }
  bool operator!=(const HDB_GEN_ENUM_FLAG& other) const { return m_word != other.m_word; }

private:
  static bool in_range(E flag) { return static_cast<unsigned>(flag) < sizeof(W) * 8; }
  static W bit(E flag) { return static_cast<W>(W(1) << static_cast<unsigned>(flag)); }

  W m_word = 0;
};
