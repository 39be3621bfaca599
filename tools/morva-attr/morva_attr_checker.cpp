//------------------------------------------------------------------------------
// morva_attr_checker.cpp
//------------------------------------------------------------------------------
#include "morva_attr_checker.h"

#include "morva_system_export.h"

#include "acf/acf.h"

#include <list>
#include <sstream>

namespace {

// Collects the errors and warnings posted while it lives; debug texts are not kept.
class MESSAGE_COLLECTOR {
public:
  explicit MESSAGE_COLLECTOR(std::vector<MSG_RECORD>& out)
      : m_handle(msg_add_listener([&out](const MSG_RECORD& record) {
          if (record.type != MSG_POST_TYPE_DEBUG)
            out.push_back(record);
        })) {}
  ~MESSAGE_COLLECTOR() { msg_remove_listener(m_handle); }
  MESSAGE_COLLECTOR(const MESSAGE_COLLECTOR&) = delete;
  MESSAGE_COLLECTOR& operator=(const MESSAGE_COLLECTOR&) = delete;

private:
  int m_handle;
};

// While it lives, an internal-error report of the library throws instead of aborting, so
// that one attribute that trips the library cannot end the whole run.
class INTERNAL_ERROR_AS_EXCEPTION {
public:
  INTERNAL_ERROR_AS_EXCEPTION() : m_previous(MSG_INTERNAL_ERROR::throw_on_report()) {}
  ~INTERNAL_ERROR_AS_EXCEPTION() { MSG_INTERNAL_ERROR::set_handler(m_previous); }
  INTERNAL_ERROR_AS_EXCEPTION(const INTERNAL_ERROR_AS_EXCEPTION&) = delete;
  INTERNAL_ERROR_AS_EXCEPTION& operator=(const INTERNAL_ERROR_AS_EXCEPTION&) = delete;

private:
  MSG_INTERNAL_ERROR::HANDLER m_previous;
};

// The error that stands for an internal error of the library met while checking `site`.
MSG_RECORD internal_error_record(const MORVA_ATTR_SITE& site,
                                 const MSG_INTERNAL_ERROR_EXCEPTION& error) {
  MSG_RECORD record;
  record.type = MSG_POST_TYPE_ERROR;
  record.text = "the synthesis library stopped with an internal error on this attribute: \"" +
                error.condition + "\" (" + error.group + " " + error.source + ":" +
                std::to_string(error.line) + ")";
  record.file = site.file;
  record.line = site.line;
  record.column = site.column;
  return record;
}

std::optional<std::string> copy_of(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

MORVA_ATTR_ASSIGNMENT copy_of(const MORVA_ASGN_TYPE& record) {
  MORVA_ATTR_ASSIGNMENT assignment;
  const char* name = acf_get_variable_user_name(record.type);
  assignment.name = name ? name : std::to_string(static_cast<int>(record.type));
  assignment.code = static_cast<int>(record.type);
  assignment.value = copy_of(record.value);
  assignment.source = copy_of(record.source);
  assignment.target = copy_of(record.target);
  assignment.section = copy_of(record.section);
  return assignment;
}

// Registers the text of `site` placed at `location` and fills `out` with the accepted
// records; true when the registration succeeded. The one place that hands texts to the
// library.
bool register_attribute(MORVA_STRING_TABLE& table, const MORVA_ATTR_SITE& site,
                        MSG_TEXT_LOCATION_SCHEMA& location, std::list<MORVA_ASGN_TYPE>& out) {
  std::string copy(site.text);
  std::istringstream stream(copy);
  morva_yyFlexLexer lexer(&stream, nullptr);
  morva_init_parser(&table, &out, &location);
  if (morva_yyparse(&lexer) == 0)
    return true;
  out.clear();
  return false;
}

} // namespace

MORVA_ATTR_CHECKER::MORVA_ATTR_CHECKER() : m_string_table(new MORVA_STRING_TABLE) {
  MORVA_INITIALIZER::initialize(m_string_table.get());
}

MORVA_ATTR_CHECKER::~MORVA_ATTR_CHECKER() {
  MORVA_INITIALIZER::uninitialize();
}

bool MORVA_ATTR_CHECKER::load_settings(const std::string& path, std::string& error) {
  return acf_load_catalogue_file(path, &error);
}

MORVA_ATTR_RESULT MORVA_ATTR_CHECKER::check(const MORVA_ATTR_SITE& site) {
  MORVA_ATTR_RESULT result;
  result.site = site;
  std::list<MORVA_ASGN_TYPE> records;
  try {
    INTERNAL_ERROR_AS_EXCEPTION guard;
    MESSAGE_COLLECTOR collector(result.messages);
    MSG_TEXT_LOCATION_SCHEMA location(site.file.c_str(), site.line, site.column);
    result.accepted = register_attribute(*m_string_table, site, location, records);
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
    result.accepted = false;
    result.messages.push_back(internal_error_record(site, error));
    records.clear();
  }
  for (const MORVA_ASGN_TYPE& record : records)
    result.assignments.push_back(copy_of(record));
  return result;
}
