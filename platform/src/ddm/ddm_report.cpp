// Failed-assertion report of the design data model: message, then internal error.
#include "ddm/ddm_report.h"

#include "msg/msg.h"
#include "msg/msg_internal_error.h"
#include "msg/msg_location.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// Turns a printf-style assertion message into text and hands it, with condition, source and line,
// to one process-wide handler. assert_at_line formats the arguments first, so a handler receives a
// finished string and no va_list. Unless set_assert_handler has installed another, the handler
// posts an error and then reports an internal error.
std::string vformat(const char* format, va_list args) {
  if (!format)
    return std::string();
  va_list measure;
  // The measuring vsnprintf uses up a va_list, so it works on a copy and leaves args intact for
  // the second pass.
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0)
    return std::string();
  // One extra char for the terminator: "abc" measures 3, needs 4, and the string takes 3.
  std::vector<char> text(static_cast<size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  return std::string(text.data(), static_cast<size_t>(length));
}

void post_and_report(const char* condition, const char* source, int line,
                     const std::string& message) {
  MSG_TEXT_LOCATION_SCHEMA location(source ? source : "", line, 0);
  MSG_E error;
  error.fill_args("%1!s!", message.c_str());
  error.add_location(source, &location, condition, nullptr);
  error.post();
  MSG_INTERNAL_ERROR::report(condition, DDM_REPORT::GROUP, source, line);
}

DDM_REPORT::ASSERT_HANDLER& current_handler() {
  static DDM_REPORT::ASSERT_HANDLER handler = &post_and_report;
  return handler;
}

} // namespace

DDM_REPORT::ASSERT_HANDLER DDM_REPORT::set_assert_handler(ASSERT_HANDLER handler) {
  ASSERT_HANDLER previous = current_handler();
  // Null reinstates the default, so the call through current_handler() needs no null check.
  current_handler() = handler ? handler : &post_and_report;
  return previous;
}

void DDM_REPORT::detail::assert_at_line(const char* condition, const char* source, int line,
                                        const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = vformat(format, args);
  va_end(args);
  current_handler()(condition, source, line, message);
}
