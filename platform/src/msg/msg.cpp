// Message service stand-in: posting to listeners or standard error, ids,
// suppression, report filter and debug channel.
#include "msg/msg.h"

#include "mem/mem_string_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

namespace {

// Turns a catalogue format plus arguments into finished text, wraps it in a record and hands that
// to the registered listeners, or to standard error when there are none. The formatting step comes
// first and stores text and symbol in the message; a location may be added before the post copies
// it all into the record. Debug text takes a shorter path, gated by per-group levels instead of
// the suppression list. Listeners, filter, debug levels and registered ids share one state object,
// while suppressed ids are kept in the default index.
struct MSG_SERVICE_STATE {
  std::map<int, MSG_LISTENER> listeners;
  int next_handle = 1;
  std::function<bool(const MSG_BASE&)> filter;
  std::map<std::string, MSG_D_LEVEL> debug_levels;
  std::map<MSG_ID, MSG_POST_TYPE> registered;
};

// The service's state lives until the process ends and is never destroyed: texts posted
// from static destructors at unload (the wrapper registry's, a host's) still find a
// working service, whatever order the statics of the host and the libraries go in.
MSG_SERVICE_STATE& state() {
  static MSG_SERVICE_STATE* s = new MSG_SERVICE_STATE;
  return *s;
}

const char* type_word(MSG_POST_TYPE type) {
  switch (type) {
  case MSG_POST_TYPE_ERROR:
    return "error";
  case MSG_POST_TYPE_WARNING:
    return "warning";
  case MSG_POST_TYPE_INFO:
    return "info";
  default:
    return "debug";
  }
}

// Splits a catalogue format into its text and the symbolic id after the last '/', when
// what follows that '/' is a name (letters, digits, underscores).
void split_symbol(std::string_view format, std::string_view* text, std::string_view* symbol) {
  std::size_t slash = format.rfind('/');
  // The size test rejects a '/' at the very end: all_of is true for an empty tail, which would
  // otherwise pass as a name.
  if (slash != std::string_view::npos && slash + 1 < format.size()) {
    std::string_view tail = format.substr(slash + 1);
    bool is_name = std::all_of(tail.begin(), tail.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (is_name) {
      *text = format.substr(0, slash);
      *symbol = tail;
      return;
    }
  }
  *text = format;
  *symbol = std::string_view();
}

// One placeholder "%N!k!" found in a format: its position, length, number and kind.
struct PLACEHOLDER {
  std::size_t pos;
  std::size_t len;
  int number;
  char kind;
};

// Returns the placeholders in text order, repeats included. In "Pin %1!s! has" the one found has
// position 4, length 5, number 1 and kind 's'. A '%' that does not start a complete placeholder is
// skipped here and so stays in the message as literal text.
std::vector<PLACEHOLDER> find_placeholders(std::string_view text) {
  std::vector<PLACEHOLDER> found;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%' || text[i + 1] < '1' || text[i + 1] > '9')
      continue;
    std::size_t j = i + 1;
    int number = 0;
    // The bound on the number stops after three digits, which keeps it from overflowing. In
    // "%1234!d!" the scan halts before the 4, finds no '!' there, and the sequence stays literal.
    while (j < text.size() && text[j] >= '0' && text[j] <= '9' && number < 100)
      number = number * 10 + (text[j++] - '0');
    if (j + 2 < text.size() && text[j] == '!' && text[j + 2] == '!') {
      found.push_back({i, j + 3 - i, number, text[j + 1]});
      // Moves to the closing '!', so that the loop's own increment resumes just behind the
      // placeholder.
      i = j + 2;
    }
  }
  return found;
}

// Handles are handed out in rising order and the map is sorted by them, so listeners are called in
// the order they were added.
void deliver(const MSG_RECORD& record) {
  auto& listeners = state().listeners;
  if (listeners.empty())
    return msg_print_unheard(record);
  // A listener may add or remove listeners while the record is delivered: the listeners
  // registered when it was posted get it, except those removed meanwhile (what they use
  // may be gone), and each runs from a copy, so it may remove itself.
  std::vector<int> handles;
  handles.reserve(listeners.size());
  for (const auto& entry : listeners)
    handles.push_back(entry.first);
  for (int handle : handles) {
    auto found = listeners.find(handle);
    if (found == listeners.end())
      continue;
    MSG_LISTENER listener = found->second;
    listener(record);
  }
}

void deliver_debug(std::string text, MSG_D_LEVEL level) {
  MSG_RECORD record;
  record.type = MSG_POST_TYPE_DEBUG;
  record.text = std::move(text);
  record.level = level;
  deliver(record);
}

// A null group shares the entry of the empty name. A group without an entry counts as level 0,
// which means off.
MSG_D_LEVEL debug_level_of(const char* group) {
  auto& levels = state().debug_levels;
  auto it = levels.find(group ? group : "");
  return it == levels.end() ? MSG_D_LEVEL_0 : it->second;
}

} // namespace

//------------------------------------------------------------------------------
// Messages
//------------------------------------------------------------------------------

bool MSG_REPORT::is_message_enabled(const MSG_BASE& message) const {
  const auto& filter = state().filter;
  return !filter || filter(message);
}

MSG_REPORT* msg_get_default_report() {
  static MSG_REPORT report;
  return &report;
}

// A null report is replaced by the default one, so the stored pointer is not null after
// construction.
MSG_BASE::MSG_BASE(MSG_POST_TYPE type, MSG_REPORT* report)
    : m_type(type), m_report(report ? report : msg_get_default_report()) {}

void MSG_BASE::fill_args(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vfill_args(format, args);
  va_end(args);
}

// For "%2!s! at %1!d!" called with 7 and "top", the int is read first because its number is lower,
// and the text becomes "top at 7". Arguments are matched by rank, not by the number itself: if a
// format uses just 1 and 3, number 3 takes the second argument.
void MSG_BASE::vfill_args(const char* format, va_list args) {
  std::string_view text, symbol;
  split_symbol(format ? format : "", &text, &symbol);
  m_symbol = std::string(symbol);

  // Arguments come in the order of their numbers; read them once, in that order.
  std::vector<PLACEHOLDER> holders = find_placeholders(text);
  std::map<int, char> kinds;
  // emplace keeps the first kind seen for a number, so a placeholder that is repeated consumes one
  // argument and shows the same value each time.
  for (const auto& h : holders)
    kinds.emplace(h.number, h.kind);
  std::map<int, std::string> values;
  for (const auto& [number, kind] : kinds) {
    if (kind == 'd' || kind == 'i') {
      values[number] = std::to_string(va_arg(args, int));
    } else if (kind == 'u') {
      values[number] = std::to_string(va_arg(args, unsigned));
    } else {
      // Any kind other than d, i and u is read as a C string, so the caller must pass a pointer
      // there.
      const char* s = va_arg(args, const char*);
      values[number] = s ? s : "(null)";
    }
  }

  m_text.clear();
  std::size_t at = 0;
  for (const auto& h : holders) {
    m_text.append(text.substr(at, h.pos - at));
    m_text.append(values[h.number]);
    at = h.pos + h.len;
  }
  // Appends what follows the last placeholder, or the whole text when there was none.
  m_text.append(text.substr(at));
}

void MSG_POST::add_location(const char* source_name, const MSG_LOCATION_SCHEMA* location,
                            const char* context, const char* related) {
  m_file = source_name ? source_name : "";
  // The location's own source serves as the file name when the caller gives none or an empty one.
  if (m_file.empty() && location)
    m_file = location->get_unmodified_source()->get_string();
  m_line = location ? location->get_line() : 0;
  m_column = location ? location->get_column() : 0;
  m_context = context ? context : "";
  m_related = related ? related : "";
}

void MSG_POST::post() {
  // Debug messages bypass suppression; they are controlled by group levels instead.
  if (get_type() != MSG_POST_TYPE_DEBUG && MSG_INDEX::get_default_index().is_suppressed(get_id()))
    return;
  MSG_RECORD record;
  record.id = get_id();
  record.type = get_type();
  record.text = get_text();
  record.symbol = get_symbol();
  record.file = m_file;
  record.line = m_line;
  record.column = m_column;
  record.related = m_related;
  record.level = m_level;
  deliver(record);
}

// With a null group the question is whether any group at all is switched on.
bool MSG_D::debug_messages_enabled(const char* group) {
  if (group)
    return debug_level_of(group) > MSG_D_LEVEL_0;
  for (const auto& entry : state().debug_levels)
    if (entry.second > MSG_D_LEVEL_0)
      return true;
  return false;
}

bool MSG_D::set_enabled(const char* group, MSG_D_LEVEL level) {
  // The level is stored even when the result is false, and a later post carries it in its record.
  // A group set to 2 lets levels 1 and 2 through but not 3; a request at level 0 is refused.
  m_level = level;
  return level > MSG_D_LEVEL_0 && debug_level_of(group) >= level;
}

bool msg_initialized() {
  return true;
}

void msg_local_vdebug(const char* group, MSG_D_LEVEL level, const char* format, va_list args) {
  MSG_D probe;
  // The check precedes the formatting, so a disabled group costs no string building.
  if (probe.set_enabled(group, level))
    deliver_debug(mem_vformat_string(format, args), level);
}

void msg_local_vdebug_no_checking_impl(const char* group, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = mem_vformat_string(format, args);
  va_end(args);
  // Delivers whatever the group's setting; the record carries the group's current level, which is
  // 0 if none was set.
  deliver_debug(std::move(text), debug_level_of(group));
}

//------------------------------------------------------------------------------
// Ids and suppression
//------------------------------------------------------------------------------

MSG_ID_REGISTRAR::MSG_ID_REGISTRAR(const MSG_ID* ids, const MSG_POST_TYPE* types, int count) {
  for (int i = 0; i < count; ++i) {
    state().registered[ids[i]] = types[i];
    m_ids.push_back(ids[i]);
  }
}

MSG_ID_REGISTRAR::~MSG_ID_REGISTRAR() {
  for (MSG_ID id : m_ids)
    state().registered.erase(id);
}

MSG_INDEX& MSG_INDEX::get_default_index() {
  static MSG_INDEX index;
  return index;
}

bool MSG_INDEX::is_suppressed(MSG_ID id) const {
  return std::find(m_suppressed.begin(), m_suppressed.end(), id) != m_suppressed.end();
}

void MSG_INDEX::set_suppressed(MSG_ID id, bool suppressed) {
  // Removing the id first keeps it in the list at most once, so repeated suppression is undone by
  // a single call.
  m_suppressed.erase(std::remove(m_suppressed.begin(), m_suppressed.end(), id), m_suppressed.end());
  if (suppressed)
    m_suppressed.push_back(id);
}

void MSG_INDEX::clear() {
  m_suppressed.clear();
}

//------------------------------------------------------------------------------
// Host side
//------------------------------------------------------------------------------

int msg_add_listener(MSG_LISTENER listener) {
  // Handles start at 1 and are not reused on removal, so a stale handle does not hit a newer
  // listener.
  int handle = state().next_handle++;
  state().listeners.emplace(handle, std::move(listener));
  return handle;
}

void msg_remove_listener(int handle) {
  state().listeners.erase(handle);
}

void msg_set_default_report_filter(std::function<bool(const MSG_BASE&)> filter) {
  // An empty function removes the filter, after which each message counts as enabled.
  state().filter = std::move(filter);
}

void msg_set_debug_level(const char* group, MSG_D_LEVEL level) {
  // Level 0 or lower erases the entry, so the map holds just the groups that are on.
  if (level <= MSG_D_LEVEL_0)
    state().debug_levels.erase(group ? group : "");
  else
    state().debug_levels[group ? group : ""] = level;
}

void msg_clear_debug_levels() {
  state().debug_levels.clear();
}

bool msg_get_registered_type(MSG_ID id, MSG_POST_TYPE* type) {
  auto it = state().registered.find(id);
  if (it == state().registered.end())
    return false;
  // A null type is allowed when the caller merely asks whether the id is registered; on failure
  // the output is left untouched.
  if (type)
    *type = it->second;
  return true;
}

std::vector<MSG_ID> msg_get_registered_ids() {
  std::vector<MSG_ID> ids;
  for (const auto& entry : state().registered)
    ids.push_back(entry.first);
  return ids;
}

// Gives, for example, "top.v:12:3: error: text [45]". Without a file the position is dropped, and
// debug records carry no id.
std::string msg_format_record(const MSG_RECORD& record) {
  std::string out;
  if (!record.file.empty()) {
    out += record.file + ":" + std::to_string(record.line) + ":" + std::to_string(record.column) +
           ": ";
  }
  out += type_word(record.type);
  out += ": " + record.text;
  if (record.type != MSG_POST_TYPE_DEBUG)
    out += " [" + std::to_string(record.id) + "]";
  return out;
}

void msg_print_unheard(const MSG_RECORD& record) {
  if (record.type == MSG_POST_TYPE_DEBUG)
    std::fprintf(stderr, "debug: %s\n", record.text.c_str());
  else
    std::fprintf(stderr, "%s\n", msg_format_record(record).c_str());
}
