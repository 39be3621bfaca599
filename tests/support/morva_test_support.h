//------------------------------------------------------------------------------
// morva_test_support.h
// Fixtures shared by the suites: internal errors as exceptions, captured messages,
// configuration switches restored after each test.
//------------------------------------------------------------------------------
#pragma once

#include "cfg/cfg.h"
#include "msg/msg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// Expects `statement` to report the internal error whose condition text is `text`.
#define EXPECT_INTERNAL_ERROR(statement, text)                                                     \
  do {                                                                                             \
    MSG_INTERNAL_ERROR::HANDLER morva_previous_ = MSG_INTERNAL_ERROR::throw_on_report();           \
    try {                                                                                          \
      statement;                                                                                   \
      ADD_FAILURE() << "no internal error; expected \"" << (text) << "\"";                         \
    } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {                                              \
      EXPECT_EQ(e.condition, std::string(text));                                                   \
      EXPECT_EQ(e.group, "MORVA");                                                                 \
    }                                                                                              \
    MSG_INTERNAL_ERROR::set_handler(morva_previous_);                                              \
  } while (0)

/// Collects every message posted while it lives.
class MSG_CAPTURE {
public:
  MSG_CAPTURE();
  ~MSG_CAPTURE();
  MSG_CAPTURE(const MSG_CAPTURE&) = delete;
  MSG_CAPTURE& operator=(const MSG_CAPTURE&) = delete;

  /// Every record so far, debug texts included.
  const std::vector<MSG_RECORD>& records() const { return m_records; }
  /// The errors and warnings so far.
  std::vector<MSG_RECORD> user_messages() const;
  /// The texts of the debug records so far.
  std::vector<std::string> debug_texts() const;
  /// Forgets what was collected.
  void clear() { m_records.clear(); }

private:
  std::vector<MSG_RECORD> m_records;
  MSG_SCOPED_LISTENER m_listener; // after the records it fills: removed before they go
};

/// Base fixture: switches, debug levels, suppressions and internal-error handler are
/// reset before and after each test.
class MORVA_TEST : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
};
