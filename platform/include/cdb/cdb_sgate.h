//------------------------------------------------------------------------------
// cdb_sgate.h
// Gate-level netlist database stand-in: netlists with their boundary pins and state
// machines, components with positional parameters and an architecture name, and the
// hierarchy that owns them. Netlists and state machines each carry one information object
// of the front end's choosing.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "acf/acf_types.h"

#include <memory>
#include <string>
#include <vector>

// The library's own information objects; the interfaces below only name them, so a caller
// can tell the library's object from another one without a dynamic_cast.
class MORVA_SGATE_NETLIST_INFO;
class MORVA_STATE_MACHINE_INFO;
class CDB_SGATE_NETLIST;

//------------------------------------------------------------------------------
// Information slots
//------------------------------------------------------------------------------

/// What a netlist's information object answers. The netlist owns its information object
/// and deletes it through this destructor.
class PLATFORM_API CDB_SGATE_NETLIST_INFO {
public:
  virtual ~CDB_SGATE_NETLIST_INFO() = default;
  /// The library's information object, or null for any other kind (the base).
  virtual MORVA_SGATE_NETLIST_INFO* dynamic_cast_to_MORVA_SGATE_NETLIST_INFO() { return nullptr; }
  /// Constant twin of the above.
  virtual const MORVA_SGATE_NETLIST_INFO* dynamic_cast_to_MORVA_SGATE_NETLIST_INFO() const {
    return nullptr;
  }
};

/// What a state machine's information object answers. The state machine owns it.
class PLATFORM_API CDB_STATE_MACHINE_INFO {
public:
  virtual ~CDB_STATE_MACHINE_INFO() = default;
  /// The library's information object, or null for any other kind (the base).
  virtual MORVA_STATE_MACHINE_INFO* dynamic_cast_to_MORVA_STATE_MACHINE_INFO() { return nullptr; }
  /// Constant twin of the above.
  virtual const MORVA_STATE_MACHINE_INFO* dynamic_cast_to_MORVA_STATE_MACHINE_INFO() const {
    return nullptr;
  }
};

//------------------------------------------------------------------------------
// Netlist objects
//------------------------------------------------------------------------------

/// A named boundary pin of a netlist. Created and deleted by its netlist only.
class PLATFORM_API CDB_SGATE_IO {
public:
  CDB_SGATE_IO(CDB_SGATE_NETLIST* netlist, std::string name)
      : m_netlist(netlist), m_name(std::move(name)) {}
  CDB_SGATE_IO(const CDB_SGATE_IO&) = delete;
  CDB_SGATE_IO& operator=(const CDB_SGATE_IO&) = delete;

  /// The pin's name; never null.
  const char* get_name() const { return m_name.c_str(); }
  /// The netlist that holds the pin.
  CDB_SGATE_NETLIST* get_netlist() const { return m_netlist; }

private:
  CDB_SGATE_NETLIST* m_netlist;
  std::string m_name;
};

/// A state machine of a netlist, with its information slot.
class PLATFORM_API CDB_STATE_MACHINE {
public:
  explicit CDB_STATE_MACHINE(std::string name) : m_name(std::move(name)) {}
  CDB_STATE_MACHINE(const CDB_STATE_MACHINE&) = delete;
  CDB_STATE_MACHINE& operator=(const CDB_STATE_MACHINE&) = delete;

  /// The machine's name in the netlist.
  const char* get_name() const { return m_name.c_str(); }
  /// The information object, or null.
  CDB_STATE_MACHINE_INFO* get_info() const { return m_info.get(); }
  /// Replaces the information object (the machine owns it; the former one is deleted).
  void set_info(CDB_STATE_MACHINE_INFO* info) { m_info.reset(info); }

private:
  std::string m_name;
  std::unique_ptr<CDB_STATE_MACHINE_INFO> m_info;
};

/// A gate-level netlist: boundary pins, state machines and an information slot, all owned.
///
/// A pin that an information object lists must be taken out of it before `delete_io`
/// frees the pin; the netlist does not tell its information object.
class PLATFORM_API CDB_SGATE_NETLIST {
public:
  explicit CDB_SGATE_NETLIST(std::string name) : m_name(std::move(name)) {}
  CDB_SGATE_NETLIST(const CDB_SGATE_NETLIST&) = delete;
  CDB_SGATE_NETLIST& operator=(const CDB_SGATE_NETLIST&) = delete;

  /// The netlist's name.
  const char* get_name() const { return m_name.c_str(); }

  /// Creates a boundary pin named `name`; the netlist owns it.
  CDB_SGATE_IO* create_io(const std::string& name);
  /// Deletes a pin of this netlist; false (and nothing deleted) for any other pin.
  bool delete_io(CDB_SGATE_IO* io);
  /// The pins in creation order.
  const std::vector<std::unique_ptr<CDB_SGATE_IO>>& get_ios() const { return m_ios; }

  /// Creates a state machine named `name`; the netlist owns it.
  CDB_STATE_MACHINE* create_state_machine(const std::string& name);
  /// The state machines in creation order.
  const std::vector<std::unique_ptr<CDB_STATE_MACHINE>>& get_state_machines() const {
    return m_state_machines;
  }

  /// The information object, or null.
  CDB_SGATE_NETLIST_INFO* get_info() const { return m_info.get(); }
  /// Replaces the information object (the netlist owns it; the former one is deleted).
  void set_info(CDB_SGATE_NETLIST_INFO* info) { m_info.reset(info); }

private:
  std::string m_name;
  std::vector<std::unique_ptr<CDB_SGATE_IO>> m_ios;
  std::vector<std::unique_ptr<CDB_STATE_MACHINE>> m_state_machines;
  // Declared last so it is destroyed first, while the pins it may list still exist.
  std::unique_ptr<CDB_SGATE_NETLIST_INFO> m_info;
};

//------------------------------------------------------------------------------
// Components and hierarchy
//------------------------------------------------------------------------------

/// One parameter written on a component.
struct PLATFORM_API CDB_SGATE_PARAMETER {
  std::string name;                                     ///< parameter name
  std::string value;                                    ///< value text
  ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_TYPE_NONE; ///< parameter type code
};

/// An instance of a netlist inside another: its parameters in order, its flags and the
/// name of the architecture it uses.
class PLATFORM_API CDB_SGATE_COMPONENT {
public:
  /// Flag values of a component (a bit set).
  enum FLAG : unsigned {
    FLAG_POSITIONAL_PARAMETERS = 8, ///< the parameters are given by position
  };

  CDB_SGATE_COMPONENT(std::string name, CDB_SGATE_COMPONENT* parent, CDB_SGATE_NETLIST* netlist)
      : m_name(std::move(name)), m_parent(parent), m_netlist(netlist) {}
  CDB_SGATE_COMPONENT(const CDB_SGATE_COMPONENT&) = delete;
  CDB_SGATE_COMPONENT& operator=(const CDB_SGATE_COMPONENT&) = delete;

  /// The instance name.
  const char* get_name() const { return m_name.c_str(); }
  /// The enclosing component, null at the top.
  CDB_SGATE_COMPONENT* get_parent() const { return m_parent; }
  /// The netlist the component instantiates, or null.
  CDB_SGATE_NETLIST* get_netlist() const { return m_netlist; }

  /// The architecture name, or null when none was set.
  const char* get_architecture_name() const {
    return m_has_architecture ? m_architecture.c_str() : nullptr;
  }
  /// Sets the architecture name (null clears it).
  void set_architecture_name(const char* name);

  /// Appends a parameter.
  void add_parameter(const std::string& name, const std::string& value,
                     ACF_VARIABLE_TYPE_ENUM type);
  /// How many parameters the component carries.
  int get_parameter_count() const { return static_cast<int>(m_parameters.size()); }
  /// The parameter at `position` (from 0), or null when there is none there. The out
  /// arguments may be null; they are set only when a parameter is returned.
  const CDB_SGATE_PARAMETER* get_parameter_at_pos(int position, const char** name = nullptr,
                                                  const char** value = nullptr,
                                                  ACF_VARIABLE_TYPE_ENUM* type = nullptr) const;

  /// True when every bit of `flag` is set.
  bool test_flag(unsigned flag) const { return (m_flags & flag) == flag; }
  /// Sets the bits of `flag`.
  void set_flag(unsigned flag) { m_flags |= flag; }

private:
  std::string m_name;
  CDB_SGATE_COMPONENT* m_parent;
  CDB_SGATE_NETLIST* m_netlist;
  bool m_has_architecture = false;
  std::string m_architecture;
  std::vector<CDB_SGATE_PARAMETER> m_parameters;
  unsigned m_flags = 0;
};

/// A gate-level hierarchy: owns its netlists and components.
class PLATFORM_API CDB_SGATE_HIERARCHY {
public:
  CDB_SGATE_HIERARCHY() = default;
  CDB_SGATE_HIERARCHY(const CDB_SGATE_HIERARCHY&) = delete;
  CDB_SGATE_HIERARCHY& operator=(const CDB_SGATE_HIERARCHY&) = delete;
  ~CDB_SGATE_HIERARCHY();

  /// Creates a netlist; the hierarchy owns it.
  CDB_SGATE_NETLIST* create_netlist(const std::string& name);
  /// Creates a component instantiating `netlist` (may be null) under `parent` (null at the
  /// top); the hierarchy owns it.
  CDB_SGATE_COMPONENT* create_component(const std::string& name, CDB_SGATE_COMPONENT* parent,
                                        CDB_SGATE_NETLIST* netlist);

  /// The netlists in creation order.
  const std::vector<std::unique_ptr<CDB_SGATE_NETLIST>>& get_netlists() const { return m_netlists; }
  /// The components in creation order.
  const std::vector<std::unique_ptr<CDB_SGATE_COMPONENT>>& get_components() const {
    return m_components;
  }

private:
  std::vector<std::unique_ptr<CDB_SGATE_COMPONENT>> m_components;
  std::vector<std::unique_ptr<CDB_SGATE_NETLIST>> m_netlists;
};
