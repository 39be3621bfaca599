// Parameters of the generic-netlist layer stand-in.
#include "gtn/gtn_parameter.h"

#include "ddm/ddm_db.h"
#include "gtn/gtn_objects.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// Stores parameter values at two levels and answers lookups on them. Global assignments become
// constraint statements in the database, and a lookup scans those statements. Module parameters
// sit in a table attached to the module's database, where named and positional values are kept
// apart. Lookups go through find_parameters, which leaves the table untouched, while the setters
// go through parameters_of, which creates what is absent.
const int MODULE_PARAMETERS_SLOT = 10;
const char* const PARAMETER_COMMAND = "set_parameter";

struct MODULE_PARAMETER {
  GTN_PARAMETER_VALUE value;
  std::string origin;
};

// Setting a name again replaces its value, while ordered only grows, so a value's position is its
// order of adding.
struct MODULE_PARAMETERS {
  std::map<std::string, MODULE_PARAMETER> by_name;
  std::vector<MODULE_PARAMETER> ordered;
};

// The parameters of every module of one database.
class MODULE_PARAMETER_TABLE : public DDM_DB_ATTACHMENT {
public:
  std::map<const DDM_MODULE*, MODULE_PARAMETERS> modules;
};

MODULE_PARAMETER_TABLE* find_table(const DDM_MODULE* module) {
  if (!module || !module->get_db())
    return nullptr;
  auto& slot = module->get_db()->attachment_slot(MODULE_PARAMETERS_SLOT);
  // The cast is unchecked, so this slot number must hold no other attachment type.
  return static_cast<MODULE_PARAMETER_TABLE*>(slot.get());
}

// Needs a non-null module that belongs to a database, as neither is tested here.
MODULE_PARAMETERS& parameters_of(DDM_MODULE* module) {
  auto& slot = module->get_db()->attachment_slot(MODULE_PARAMETERS_SLOT);
  if (!slot)
    slot = std::make_unique<MODULE_PARAMETER_TABLE>();
  return static_cast<MODULE_PARAMETER_TABLE*>(slot.get())->modules[module];
}

const MODULE_PARAMETERS* find_parameters(const DDM_MODULE* module) {
  MODULE_PARAMETER_TABLE* table = find_table(module);
  if (!table)
    return nullptr;
  auto found = table->modules.find(module);
  // Using find instead of operator[] keeps a lookup from adding an empty entry for the module.
  return found == table->modules.end() ? nullptr : &found->second;
}

boost::optional<GTN_PARAMETER_VALUE> answer(const MODULE_PARAMETER& parameter,
                                            std::string* origin) {
  if (origin)
    *origin = parameter.origin;
  return parameter.value;
}

} // namespace

boost::optional<GTN_ASGN_CACHE::ASGN_INFO> gtn_get_global_parameter_asgn_info(const DDM_DB* db,
                                                                              const char* name) {
  if (!db || !name)
    return boost::none;
  // The loop runs on after a match, so the last one wins: with WIDTH set to 8 and then 16 in list
  // order, the result describes the statement with 16.
  boost::optional<GTN_ASGN_CACHE::ASGN_INFO> found;
  for (DDM_CONSTRAINT_STMT* stmt : db->get_constraint_stmts()) {
    if (stmt->get_command() != PARAMETER_COMMAND)
      continue;
    DDM_CONSTRAINT_ARG* parameter_name = stmt->find_arg("-name");
    if (!parameter_name || parameter_name->get_value_as_string() != name)
      continue;
    found = GTN_ASGN_CACHE::ASGN_INFO(static_cast<GTN_CONSTRAINT_STMT*>(stmt),
                                      static_cast<ACF_VARIABLE_TYPE_ENUM>(547),
                                      stmt->find_arg("value"));
  }
  return found;
}

boost::optional<GTN_PARAMETER_VALUE> gtn_get_rtl_parameter(const DDM_MODULE* module,
                                                           const char* name, std::string* origin) {
  const MODULE_PARAMETERS* parameters = find_parameters(module);
  // The name is tested before the map search because building a std::string from null is
  // undefined.
  if (!parameters || !name)
    return boost::none;
  auto found = parameters->by_name.find(name);
  if (found == parameters->by_name.end())
    return boost::none;
  return answer(found->second, origin);
}

boost::optional<GTN_PARAMETER_VALUE> gtn_get_ordered_parameter(const DDM_MODULE* module,
                                                               int position, std::string* origin) {
  const MODULE_PARAMETERS* parameters = find_parameters(module);
  // Positions count from zero: with two values, 0 and 1 are answered, while -1 and 2 give none.
  if (!parameters || position < 0 || position >= static_cast<int>(parameters->ordered.size()))
    return boost::none;
  return answer(parameters->ordered[static_cast<std::size_t>(position)], origin);
}

// Repeated calls for one name add further statements instead of changing the first.
GTN_CONSTRAINT_STMT* gtn_add_global_parameter_assignment(DDM_DB* db, const std::string& name,
                                                         const std::string& value,
                                                         const std::string& file, int line) {
  GTN_CONSTRAINT_STMT* stmt = db->create_constraint_stmt(PARAMETER_COMMAND, file, line);
  // Both argument names must stay equal to those the global lookup searches for.
  stmt->add_string_arg("-name", name);
  stmt->add_string_arg("value", value);
  return stmt;
}

void gtn_set_rtl_parameter(DDM_MODULE* module, const std::string& name, const std::string& value,
                           ACF_VARIABLE_TYPE_ENUM type, const std::string& origin) {
  parameters_of(module).by_name[name] = MODULE_PARAMETER{GTN_PARAMETER_VALUE{value, type}, origin};
}

void gtn_add_ordered_parameter(DDM_MODULE* module, const std::string& value,
                               ACF_VARIABLE_TYPE_ENUM type, const std::string& origin) {
  parameters_of(module).ordered.push_back(
      MODULE_PARAMETER{GTN_PARAMETER_VALUE{value, type}, origin});
}
