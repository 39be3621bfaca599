//------------------------------------------------------------------------------
// hdb_namespace.h
// Hierarchy-database namespace: the project scope holding entities, source files,
// components, the instance hierarchy, file dependencies, chips and global settings.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "fio/fio_path.h"
#include "hdb/hdb_chip.h"
#include "hdb/hdb_component.h"
#include "hdb/hdb_design_unit.h"
#include "hdb/hdb_file_dependencies.h"
#include "hdb/hdb_instance_name.h"
#include "hdb/hdb_section.h"
#include "hdb/hdb_source_file.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

/// A project scope. As a section it holds the global settings (options of section kind 0).
/// Owns everything it holds; pointers it hands out live as long as the namespace.
/// Lookups by name are hash lookups (exact and lower-cased), so large projects stay fast.
///
/// Construction API (tests, examples, front ends):
///   HDB_NAMESPACE ns("top");
///   HDB_SOURCE_FILE* f = ns.create_source_file("rtl/top.v", HDB_SOURCE_FILE::TYPE_VERILOG);
///   HDB_ENTITY* e = ns.create_entity("top", "work", f, HDB_DESIGN_UNIT::TYPE_MODULE);
///   HDB_SOURCE_COMPONENT* c = ns.create_component("top");  // entity assignments go here
///   ns.add_option(ACF_VARIABLE_TYPE_DEVICE, "K1");          // a global setting
///   ns.create_chip("top")->set_device("K1");
class PLATFORM_API HDB_NAMESPACE : public HDB_SECTION {
public:
  using ENTITY_ITER = std::vector<HDB_ENTITY*>::const_iterator;
  using SOURCE_FILE_ITER = std::vector<HDB_SOURCE_FILE*>::const_iterator;
  using CHIP_ITER = std::vector<HDB_CHIP*>::const_iterator;

  explicit HDB_NAMESPACE(std::string name = "");
  ~HDB_NAMESPACE() override;

  const std::string& get_name() const { return m_name; }

  // --- Entities ---
  ENTITY_ITER begin_entity() const { return m_entity_list.begin(); }
  ENTITY_ITER end_entity() const { return m_entity_list.end(); }
  /// Makes an entity (its file may be null); returns it.
  HDB_ENTITY* create_entity(const std::string& name, const std::string& library,
                            HDB_SOURCE_FILE* file,
                            HDB_DESIGN_UNIT::TYPE type = HDB_DESIGN_UNIT::TYPE_ENTITY);
  /// The first entity named `name` (exactly, or ASCII case-blind when `case_sensitive` is
  /// false) in library `library` (null: any library). Every match is appended to
  /// `candidates` when it is not null. Null when none.
  HDB_ENTITY* find_entity(const std::string& name, bool case_sensitive, const char* library,
                          std::vector<HDB_ENTITY*>* candidates) const;
  /// Number of find_entity calls so far (lets tests count lookups).
  int find_entity_call_count() const { return m_find_entity_calls; }

  // --- Source files ---
  SOURCE_FILE_ITER begin_source_file() const { return m_file_list.begin(); }
  SOURCE_FILE_ITER end_source_file() const { return m_file_list.end(); }
  /// The existing file of `path` and `library` (both compared exactly; a null library
  /// matches a file without library), or a new one with the other arguments. Never null.
  HDB_SOURCE_FILE* create_source_file(const FIO_PATH& path, FIO_FILE_TYPE type,
                                      const std::string& text, const char* library,
                                      const char* extra, const HDB_SOURCE_FILE::FLAGS& flags);
  /// The existing file of `name` without library, or a new one of type `type`.
  HDB_SOURCE_FILE* create_source_file(const char* name, HDB_SOURCE_FILE::TYPE type);
  /// The first file whose full path or unmodified name is `file`, in library `library`
  /// (null: any); every match goes to `candidates` when not null. Null when none.
  HDB_SOURCE_FILE* find_source_file(const std::string& file, const char* library,
                                    std::vector<HDB_SOURCE_FILE*>* candidates) const;
  /// Number of find_source_file calls so far.
  int find_source_file_call_count() const { return m_find_source_file_calls; }

  // --- Components and hierarchy ---
  /// The component named `name` (exactly), or null. Components have no instance name in
  /// the stand-in: `instance` must be empty to match.
  HDB_SOURCE_COMPONENT* get_component(const std::string& name, const std::string& instance) const;
  /// Makes (or returns the existing) component named `name`.
  HDB_SOURCE_COMPONENT* create_component(const std::string& name);
  const std::vector<HDB_SOURCE_COMPONENT*>& get_source_components() const {
    return m_component_list;
  }
  /// The root of the hierarchy (always present; its component is the first one made, or
  /// the one set with set_root_component).
  HDB_INSTANCE_NAME* get_root() const { return m_root.get(); }
  void set_root_component(HDB_SOURCE_COMPONENT* component);
  /// Makes an instance named `name` of `component` below `parent` (null: the root).
  HDB_INSTANCE_NAME* create_instance_name(const std::string& name, HDB_INSTANCE_NAME* parent,
                                          HDB_SOURCE_COMPONENT* component);
  HDB_FILE_DEPENDENCIES* get_file_dependencies() { return &m_dependencies; }

  // --- Chips ---
  CHIP_ITER begin_chip() const { return m_chip_list.begin(); }
  CHIP_ITER end_chip() const { return m_chip_list.end(); }
  HDB_CHIP* create_chip(const std::string& name);

private:
  HDB_SOURCE_FILE* find_file_exactly(const std::string& path, const char* library) const;

  std::string m_name;
  std::vector<std::unique_ptr<HDB_ENTITY>> m_entities;
  std::vector<HDB_ENTITY*> m_entity_list;
  // Name to (creation index, entity), so that the earliest made match can be chosen.
  std::unordered_multimap<std::string, std::pair<std::size_t, HDB_ENTITY*>> m_entities_by_name;
  std::unordered_multimap<std::string, std::pair<std::size_t, HDB_ENTITY*>> m_entities_by_lc_name;
  std::vector<std::unique_ptr<HDB_SOURCE_FILE>> m_files;
  std::vector<HDB_SOURCE_FILE*> m_file_list;
  std::unordered_multimap<std::string, HDB_SOURCE_FILE*> m_files_by_name;
  std::vector<std::unique_ptr<HDB_SOURCE_COMPONENT>> m_components;
  std::vector<HDB_SOURCE_COMPONENT*> m_component_list;
  std::unordered_map<std::string, HDB_SOURCE_COMPONENT*> m_components_by_name;
  std::vector<std::unique_ptr<HDB_INSTANCE_NAME>> m_instances;
  std::unique_ptr<HDB_INSTANCE_NAME> m_root;
  HDB_FILE_DEPENDENCIES m_dependencies;
  std::vector<std::unique_ptr<HDB_CHIP>> m_chips;
  std::vector<HDB_CHIP*> m_chip_list;
  mutable int m_find_entity_calls = 0;
  mutable int m_find_source_file_calls = 0;
};
