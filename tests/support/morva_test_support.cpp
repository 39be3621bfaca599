/*
 * Keeps tests from seeing one another's messages and settings: the capture stores records through
 * a scoped listener and sorts them by type when asked, and the fixture clears the process-wide
 * platform state both before and after a test.
 */
#include "morva_test_support.h"

MSG_CAPTURE::MSG_CAPTURE() : m_listener([this](const MSG_RECORD& r) { m_records.push_back(r); }) {}

MSG_CAPTURE::~MSG_CAPTURE() = default;

std::vector<MSG_RECORD> MSG_CAPTURE::user_messages() const {
  std::vector<MSG_RECORD> out;
  for (const auto& r : m_records)
    if (r.type != MSG_POST_TYPE_DEBUG)
      out.push_back(r);
  return out;
}

std::vector<std::string> MSG_CAPTURE::debug_texts() const {
  std::vector<std::string> out;
  for (const auto& r : m_records)
    if (r.type == MSG_POST_TYPE_DEBUG)
      out.push_back(r.text);
  return out;
}

namespace {
void reset_platform() {
  cfg_clear_switches();
  msg_clear_debug_levels();
  msg_set_default_report_filter(nullptr);
  MSG_INDEX::get_default_index().clear();
  MSG_INTERNAL_ERROR::set_handler(nullptr);
}
} // namespace

void MORVA_TEST::SetUp() {
  reset_platform();
}

void MORVA_TEST::TearDown() {
  reset_platform();
}
