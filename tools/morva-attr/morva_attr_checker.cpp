//------------------------------------------------------------------------------
// morva_attr_checker.cpp
//------------------------------------------------------------------------------
#include "morva_attr_checker.h"

#include "morva_attr_message_place.h"
#include "morva_attr_project.h"

#include "morva_system_export.h"

#include "acf/acf.h"

// The checker's one message listener, added once for the checker's lifetime rather than
// once per attribute (adding and removing one costs more than a short attribute's check
// around it). While a check runs it keeps the errors and warnings posted into that check's
// messages (debug texts are not kept); at any other time it shows what is posted on
// standard error in the library's own form for a message nobody hears, so that, to a
// process without listeners of its own, the checker between checks is as if absent.
class MORVA_ATTR_CHECKER::COLLECTOR {
public:
  COLLECTOR() : m_listener([this](const MSG_RECORD& record) { hear(record); }) {}
  COLLECTOR(const COLLECTOR&) = delete;
  COLLECTOR& operator=(const COLLECTOR&) = delete;

  /// While it lives, messages go into `out` (one check's).
  class SCOPE {
  public:
    SCOPE(COLLECTOR& collector, std::vector<MSG_RECORD>& out) : m_collector(collector) {
      m_collector.m_out = &out;
    }
    ~SCOPE() { m_collector.m_out = nullptr; }
    SCOPE(const SCOPE&) = delete;
    SCOPE& operator=(const SCOPE&) = delete;

  private:
    COLLECTOR& m_collector;
  };

private:
  void hear(const MSG_RECORD& record) {
    if (!m_out)
      msg_print_unheard(record);
    else if (record.type != MSG_POST_TYPE_DEBUG)
      m_out->push_back(record);
  }

  std::vector<MSG_RECORD>* m_out = nullptr; // the messages of the running check
  MSG_SCOPED_LISTENER m_listener;           // removed when the collector goes
};

namespace {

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

// Hands the text of `site` to `context` as an entity or instance attribute placed at the
// site; true when the registration succeeded. The one place where texts enter the library.
bool register_attribute(MORVA_ELAB_INFO_CORE& context, const MORVA_ATTR_SITE& site) {
  // The context takes the location and destroys it.
  auto* location = new MSG_TEXT_LOCATION_SCHEMA(site.file.c_str(), site.line, site.column);
  if (site.kind == MORVA_ATTR_KIND::INSTANCE)
    return context.register_instance_internal_option(site.instance.c_str(), site.text.c_str(),
                                                     location, nullptr);
  return context.register_entity_internal_option(site.text.c_str(), location, nullptr);
}

// The assignments `context` registered, copied out; the handed-over list is freed here.
std::vector<MORVA_ATTR_ASSIGNMENT> exported_assignments(MORVA_ELAB_INFO_CORE& context) {
  std::vector<MORVA_ATTR_ASSIGNMENT> assignments;
  if (MORVA_ASGN_LIST_PTR list{context.export_assignment()})
    for (const MORVA_ASGN_TYPE& record : *list)
      assignments.push_back(copy_of(record));
  return assignments;
}

} // namespace

// The listener comes last and goes first, so that what the library posts while it starts
// and stops reaches standard error (or the process's listeners) exactly as without it.
MORVA_ATTR_CHECKER::MORVA_ATTR_CHECKER() : m_string_table(new MORVA_STRING_TABLE) {
  MORVA_INITIALIZER::initialize(m_string_table.get());
  m_project.reset(new MORVA_ATTR_PROJECT);
  m_collector.reset(new COLLECTOR);
}

// The project goes before the library: its wrappers are the library's until it stops.
MORVA_ATTR_CHECKER::~MORVA_ATTR_CHECKER() {
  m_collector.reset();
  m_project.reset();
  MORVA_INITIALIZER::uninitialize();
}

bool MORVA_ATTR_CHECKER::load_settings(const std::string& path, std::string& error) {
  return acf_load_catalogue_file(path, &error);
}

MORVA_ATTR_RESULT MORVA_ATTR_CHECKER::check(MORVA_ATTR_SITE&& taken) {
  MORVA_ATTR_RESULT result;
  result.site = std::move(taken);
  const MORVA_ATTR_SITE& site = result.site;
  try {
    INTERNAL_ERROR_AS_EXCEPTION guard;
    COLLECTOR::SCOPE collecting(*m_collector, result.messages);
    MORVA_ELAB_INFO_CORE context;
    m_project->initialize_context(context, site);
    result.accepted = register_attribute(context, site);
    result.assignments = exported_assignments(context);
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& error) {
    result.accepted = false;
    result.assignments.clear();
    result.messages.push_back(internal_error_record(site, error));
  }
  for (MSG_RECORD& record : result.messages)
    morva_attr_place_message(site, record);
  return result;
}
