//------------------------------------------------------------------------------
// msg.h
// Message service stand-in: messages, posting, ids, suppression, debug channel,
// and the host-facing side (listeners, filters, debug switches).
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "msg/msg_internal_error.h"
#include "msg/msg_location.h"

#include <cstdarg>
#include <functional>
#include <string>
#include <utility>
#include <vector>

/// Numeric id of a message.
using MSG_ID = unsigned int;

/// Kind of a message; the codes of errors (0) and warnings (2) are fixed.
enum MSG_POST_TYPE : int {
  MSG_POST_TYPE_ERROR = 0,
  MSG_POST_TYPE_INFO = 1,
  MSG_POST_TYPE_WARNING = 2,
  MSG_POST_TYPE_DEBUG = 3,
};

/// Level of a debug text; a group switched on at level L prints texts of level 1 to L.
enum MSG_D_LEVEL : int {
  MSG_D_LEVEL_0 = 0,
  MSG_D_LEVEL_1 = 1,
  MSG_D_LEVEL_2 = 2,
  MSG_D_LEVEL_3 = 3,
};

class MSG_BASE;

//------------------------------------------------------------------------------
// Messages
//------------------------------------------------------------------------------

/// Decides which messages are posted. The default report posts everything its filter lets
/// through (all, unless a host set a filter).
class PLATFORM_API MSG_REPORT {
public:
  virtual ~MSG_REPORT() = default;
  /// True when `message` is to be posted.
  virtual bool is_message_enabled(const MSG_BASE& message) const;
};

/// The process-wide default report.
PLATFORM_API MSG_REPORT* msg_get_default_report();

/// A message: type, text with its arguments, numeric and symbolic id.
class PLATFORM_API MSG_BASE {
public:
  MSG_BASE(MSG_POST_TYPE type, MSG_REPORT* report);
  virtual ~MSG_BASE() = default;
  MSG_BASE(const MSG_BASE&) = delete;
  MSG_BASE& operator=(const MSG_BASE&) = delete;

  /// Sets the text from a catalogue `format` and its arguments. Placeholders read "%N!s!"
  /// (a C text; null prints "(null)") and "%N!d!" (an int), N counting from 1; the arguments
  /// come in the order of N. A trailing "/SYMBOL" of the format is the symbolic id.
  void fill_args(const char* format, ...);
  /// As fill_args, with the arguments in a va_list.
  void vfill_args(const char* format, va_list args);
  /// Sets the numeric id.
  void set_id(MSG_ID id) { m_id = id; }

  MSG_ID get_id() const { return m_id; }
  MSG_POST_TYPE get_type() const { return m_type; }
  /// The text with its arguments, without the symbolic id.
  const std::string& get_text() const { return m_text; }
  /// The symbolic id, for example "EMORVA_PARSING_ERROR"; empty when there is none.
  const std::string& get_symbol() const { return m_symbol; }
  /// The report given at construction, or the default report for null.
  MSG_REPORT* get_report() const { return m_report; }

private:
  MSG_POST_TYPE m_type;
  MSG_REPORT* m_report;
  MSG_ID m_id = 0;
  std::string m_text;
  std::string m_symbol;
};

/// A message that can carry a location and be posted.
class PLATFORM_API MSG_POST : public MSG_BASE {
public:
  using MSG_BASE::MSG_BASE;

  /// Attaches a location: the source-file name, the location (copied: line and column are
  /// read now; may be null), a context text and a related text (the item it is about).
  void add_location(const char* source_name, const MSG_LOCATION_SCHEMA* location,
                    const char* context, const char* related);
  /// Shows the message once: to every listener, or, with none, to standard error.
  virtual void post();

  const std::string& get_file() const { return m_file; }
  int get_line() const { return m_line; }
  int get_column() const { return m_column; }
  const std::string& get_context() const { return m_context; }
  const std::string& get_related() const { return m_related; }

protected:
  MSG_D_LEVEL m_level = MSG_D_LEVEL_0;

private:
  std::string m_file;
  int m_line = 0;
  int m_column = 0;
  std::string m_context;
  std::string m_related;
};

/// An error.
class PLATFORM_API MSG_E : public MSG_POST {
public:
  explicit MSG_E(MSG_REPORT* report = nullptr) : MSG_POST(MSG_POST_TYPE_ERROR, report) {}
};

/// A warning.
class PLATFORM_API MSG_W : public MSG_POST {
public:
  explicit MSG_W(MSG_REPORT* report = nullptr) : MSG_POST(MSG_POST_TYPE_WARNING, report) {}
};

/// A warning that shows nothing when posted (stands in for a suppressed warning).
class PLATFORM_API MSG_W_NULL : public MSG_W {
public:
  MSG_W_NULL() : MSG_W(nullptr) {}
  void post() override {}
};

/// A debug text.
class PLATFORM_API MSG_D : public MSG_POST {
public:
  explicit MSG_D(MSG_REPORT* report = nullptr) : MSG_POST(MSG_POST_TYPE_DEBUG, report) {}

  /// With a null group: whether any debug group is on. Otherwise whether `group` is on.
  static bool debug_messages_enabled(const char* group);
  /// Whether `group` is on at `level`, and makes `level` the level of this text.
  bool set_enabled(const char* group, MSG_D_LEVEL level);
};

/// Whether the message service is ready (always, for the stand-in).
PLATFORM_API bool msg_initialized();

/// Prints a printf-style debug text of `group` at `level` when that group and level are on.
PLATFORM_API void msg_local_vdebug(const char* group, MSG_D_LEVEL level, const char* format,
                                   va_list args);
/// Prints a printf-style debug text of `group` without checking whether it is on.
PLATFORM_API void msg_local_vdebug_no_checking_impl(const char* group, const char* format, ...);

//------------------------------------------------------------------------------
// Ids and suppression
//------------------------------------------------------------------------------

/// Makes ids known with their types for its lifetime.
class PLATFORM_API MSG_ID_REGISTRAR {
public:
  MSG_ID_REGISTRAR(const MSG_ID* ids, const MSG_POST_TYPE* types, int count);
  ~MSG_ID_REGISTRAR();
  MSG_ID_REGISTRAR(const MSG_ID_REGISTRAR&) = delete;
  MSG_ID_REGISTRAR& operator=(const MSG_ID_REGISTRAR&) = delete;

private:
  std::vector<MSG_ID> m_ids;
};

/// Which ids are suppressed.
class PLATFORM_API MSG_INDEX {
public:
  /// The process-wide index.
  static MSG_INDEX& get_default_index();

  /// True when `id` is suppressed.
  bool is_suppressed(MSG_ID id) const;
  /// Suppresses `id` (or lifts the suppression).
  void set_suppressed(MSG_ID id, bool suppressed);
  /// Lifts every suppression.
  void clear();

private:
  std::vector<MSG_ID> m_suppressed;
};

//------------------------------------------------------------------------------
// Host side: listeners, filter, debug switches, registered ids
//------------------------------------------------------------------------------

/// One posted message as listeners see it.
struct PLATFORM_API MSG_RECORD {
  MSG_ID id = 0;                            ///< numeric id
  MSG_POST_TYPE type = MSG_POST_TYPE_ERROR; ///< error, warning or debug
  std::string text;                         ///< text with arguments, without the symbolic id
  std::string symbol;                       ///< symbolic id, empty when none
  std::string file;                         ///< file of the location, empty when none
  int line = 0;                             ///< line of the location, 0 when none
  int column = 0;                           ///< column of the location, 0 when none
  std::string related;                      ///< related text given with the location
  MSG_D_LEVEL level = MSG_D_LEVEL_0;        ///< level of a debug text
};

using MSG_LISTENER = std::function<void(const MSG_RECORD&)>;

/// Adds a listener of every posted message; returns its handle.
PLATFORM_API int msg_add_listener(MSG_LISTENER listener);
/// Removes the listener with `handle`; unknown handles are ignored. A listener removed
/// while a record is being delivered does not get that record any more.
PLATFORM_API void msg_remove_listener(int handle);

/// A listener that is removed when this object goes out of scope. A host keeps it no longer
/// than the objects its listener uses, so no text posted later (the library's texts at
/// unload included) reaches a listener whose objects are gone.
class MSG_SCOPED_LISTENER {
public:
  /// Adds `listener`.
  explicit MSG_SCOPED_LISTENER(MSG_LISTENER listener)
      : m_handle(msg_add_listener(std::move(listener))) {}
  /// Removes the listener.
  ~MSG_SCOPED_LISTENER() { reset(); }
  MSG_SCOPED_LISTENER(const MSG_SCOPED_LISTENER&) = delete;
  MSG_SCOPED_LISTENER& operator=(const MSG_SCOPED_LISTENER&) = delete;
  /// Takes over the listener of `other`, which then holds none.
  MSG_SCOPED_LISTENER(MSG_SCOPED_LISTENER&& other) noexcept : m_handle(other.m_handle) {
    other.m_handle = 0;
  }
  /// Removes this object's listener and takes over that of `other`.
  MSG_SCOPED_LISTENER& operator=(MSG_SCOPED_LISTENER&& other) noexcept {
    if (this != &other) {
      reset();
      m_handle = other.m_handle;
      other.m_handle = 0;
    }
    return *this;
  }
  /// Removes the listener now (nothing when there is none any more).
  void reset() {
    if (m_handle != 0)
      msg_remove_listener(m_handle);
    m_handle = 0;
  }
  /// Whether the object still holds a listener.
  bool active() const { return m_handle != 0; }

private:
  int m_handle = 0; // 0: none (handles start at 1)
};

/// Sets the filter of the default report (an empty function lets everything through).
PLATFORM_API void msg_set_default_report_filter(std::function<bool(const MSG_BASE&)> filter);

/// Switches debug `group` on up to `level` (MSG_D_LEVEL_0 switches it off).
PLATFORM_API void msg_set_debug_level(const char* group, MSG_D_LEVEL level);
/// Switches every debug group off.
PLATFORM_API void msg_clear_debug_levels();

/// The type registered for `id`, or false when no registrar knows it.
PLATFORM_API bool msg_get_registered_type(MSG_ID id, MSG_POST_TYPE* type);
/// Every id known through a registrar, ascending.
PLATFORM_API std::vector<MSG_ID> msg_get_registered_ids();

/// The compilers' form of a record: "file:line:column: error: text [id]".
PLATFORM_API std::string msg_format_record(const MSG_RECORD& record);
/// Prints `record` to standard error as a message is shown when nobody listens: a debug text
/// as "debug: text", any other in the compilers' form (msg_format_record). A listener that
/// stands in for "nobody" calls it for the records it does not keep.
PLATFORM_API void msg_print_unheard(const MSG_RECORD& record);
