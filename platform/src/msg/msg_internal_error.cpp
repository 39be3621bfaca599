// Internal-error report: default handler, replaceable handler, throwing handler.
#include "msg/msg_internal_error.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Reports a broken internal condition through one replaceable handler for the process. The default
// handler prints the description and aborts; throw_on_report installs one that throws the same
// description as an exception. Callers may rely on report not returning normally: it ends in an
// exception from the handler or in an abort.
std::string describe(const char* condition, const char* group, const char* source, int line) {
  auto text = [](const char* s) { return s ? s : "(null)"; };
  return std::string("internal error: ") + text(condition) + " [" + text(group) + " " +
         text(source) + ":" + std::to_string(line) + "]";
}

void write_and_abort(const char* condition, const char* group, const char* source, int line) {
  std::fprintf(stderr, "%s\n", describe(condition, group, source, line).c_str());
  // abort need not flush open streams, so the text is pushed out before it.
  std::fflush(stderr);
  std::abort();
}

void throw_exception(const char* condition, const char* group, const char* source, int line) {
  throw MSG_INTERNAL_ERROR_EXCEPTION(condition, group, source, line);
}

// The handler sits in a function-local static, so a report made while other statics are being set
// up already finds the default in place.
MSG_INTERNAL_ERROR::HANDLER& current_handler() {
  static MSG_INTERNAL_ERROR::HANDLER handler = &write_and_abort;
  return handler;
}

} // namespace

// The texts are copied into the exception, so it can outlive the strings it was made from; null
// becomes "(null)" in the message but an empty string in the fields.
MSG_INTERNAL_ERROR_EXCEPTION::MSG_INTERNAL_ERROR_EXCEPTION(const char* condition_,
                                                           const char* group_, const char* source_,
                                                           int line_)
    : std::runtime_error(describe(condition_, group_, source_, line_)),
      condition(condition_ ? condition_ : ""), group(group_ ? group_ : ""),
      source(source_ ? source_ : ""), line(line_) {}

void MSG_INTERNAL_ERROR::report(const char* condition, const char* group, const char* source,
                                int line) {
  current_handler()(condition, group, source, line);
  // A handler that returns does not make the report return.
  std::abort();
}

MSG_INTERNAL_ERROR::HANDLER MSG_INTERNAL_ERROR::set_handler(HANDLER handler) {
  HANDLER previous = current_handler();
  // Null puts the default handler back. The previous handler is returned, so a caller can restore
  // it later.
  current_handler() = handler ? handler : &write_and_abort;
  return previous;
}

MSG_INTERNAL_ERROR::HANDLER MSG_INTERNAL_ERROR::throw_on_report() {
  return set_handler(&throw_exception);
}
