// Gate-level netlist database stand-in.
#include "cdb/cdb_sgate.h"

#include <algorithm>

// Builds and owns the objects of a gate-level design: a hierarchy holds netlists and components,
// and a netlist holds its IOs and state machines. The create methods store a new object in a
// unique_ptr and return its raw address, which stays the same as the container grows. Callers use
// these pointers but must not free them; they end with the owner, or for an IO with delete_io().
CDB_SGATE_IO* CDB_SGATE_NETLIST::create_io(const std::string& name) {
  m_ios.push_back(std::make_unique<CDB_SGATE_IO>(this, name));
  return m_ios.back().get();
}

// Finds the IO by address, not by name. A null pointer or an IO of another netlist matches nothing
// and gives false; after true the pointer is dangling.
bool CDB_SGATE_NETLIST::delete_io(CDB_SGATE_IO* io) {
  auto it =
      std::find_if(m_ios.begin(), m_ios.end(),
                   [io](const std::unique_ptr<CDB_SGATE_IO>& own) { return own.get() == io; });
  if (it == m_ios.end())
    return false;
  m_ios.erase(it);
  return true;
}

CDB_STATE_MACHINE* CDB_SGATE_NETLIST::create_state_machine(const std::string& name) {
  m_state_machines.push_back(std::make_unique<CDB_STATE_MACHINE>(name));
  return m_state_machines.back().get();
}

// Null and "" store the same text, so the flag is what tells a missing architecture from an empty
// name.
void CDB_SGATE_COMPONENT::set_architecture_name(const char* name) {
  m_has_architecture = name != nullptr;
  m_architecture = name ? name : "";
}

// Appends without looking for the same name, so a repeated parameter gets a position of its own.
void CDB_SGATE_COMPONENT::add_parameter(const std::string& name, const std::string& value,
                                        ACF_VARIABLE_TYPE_ENUM type) {
  m_parameters.push_back(CDB_SGATE_PARAMETER{name, value, type});
}

const CDB_SGATE_PARAMETER*
CDB_SGATE_COMPONENT::get_parameter_at_pos(int position, const char** name, const char** value,
                                          ACF_VARIABLE_TYPE_ENUM* type) const {
  // The negative test must come before the cast, which would turn -1 into a huge index. On failure
  // the outputs keep their old contents.
  if (position < 0 || position >= get_parameter_count())
    return nullptr;
  const CDB_SGATE_PARAMETER& parameter = m_parameters[static_cast<std::size_t>(position)];
  if (name)
    *name = parameter.name.c_str();
  if (value)
    *value = parameter.value.c_str();
  if (type)
    *type = parameter.type;
  return &parameter;
}

// Components go first: they refer to netlists, never the other way round.
CDB_SGATE_HIERARCHY::~CDB_SGATE_HIERARCHY() {
  m_components.clear();
  m_netlists.clear();
}

CDB_SGATE_NETLIST* CDB_SGATE_HIERARCHY::create_netlist(const std::string& name) {
  m_netlists.push_back(std::make_unique<CDB_SGATE_NETLIST>(name));
  return m_netlists.back().get();
}

CDB_SGATE_COMPONENT* CDB_SGATE_HIERARCHY::create_component(const std::string& name,
                                                           CDB_SGATE_COMPONENT* parent,
                                                           CDB_SGATE_NETLIST* netlist) {
  m_components.push_back(std::make_unique<CDB_SGATE_COMPONENT>(name, parent, netlist));
  return m_components.back().get();
}
