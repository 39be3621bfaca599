//------------------------------------------------------------------------------
// morva_attr_project.h
// The small in-memory project in which morva-attr elaborates: one hierarchy-database
// namespace with a source file and an entity for each kind of design unit the attributes are on.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_source_reader.h"

#include "morva_elab_types.h"

#include "cmp/cmp_facade.h"
#include "hdb/hdb_namespace.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>

class MORVA_ENTITY;
class MORVA_ELAB_INFO_CORE;
class MORVA_STRING_TABLE;

/// A project of the hierarchy-database flow, made the compiler facade's current one for
/// its lifetime, with one entity for each kind of source (Verilog module, VHDL entity, a
/// text from no file), created on first use, and the names of the contexts it initializes:
/// a string table, a message-location map and a group map of its own (not the table the
/// library was started with).
///
/// Invariants: every entity wrapper it handed out is enrolled in the library's registry and
/// stays valid until the project is destroyed, which deletes the wrappers before the
/// namespace they point into; one project exists at a time (it owns the facade slot); the
/// context names never hold much more than NAMES_BOUND bytes of texts beyond one check's
/// (see initialize_context).
class MORVA_ATTR_PROJECT {
public:
  /// An empty project named "morva-attr", made current.
  MORVA_ATTR_PROJECT();
  /// Deletes the wrappers, restores the facade slot and frees the project.
  ~MORVA_ATTR_PROJECT();
  MORVA_ATTR_PROJECT(const MORVA_ATTR_PROJECT&) = delete;
  MORVA_ATTR_PROJECT& operator=(const MORVA_ATTR_PROJECT&) = delete;

  /// Texts (bytes, counted as charge_of counts them) that the context names may take in
  /// before they are replaced.
  static constexpr std::size_t NAMES_BOUND = std::size_t(4) << 20;

  /// Initializes `context` for an entity of the kind of design unit that `site` is on or
  /// inside (created in the project with the site's file when it is new), with the
  /// project's context names. The context must be used for this one site and be gone
  /// before the next call, which may replace the names it points into.
  void initialize_context(MORVA_ELAB_INFO_CORE& context, const MORVA_ATTR_SITE& site);

private:
  MORVA_ENTITY* entity_for(const MORVA_ATTR_SITE& site);
  void renew_names_when_full(const MORVA_ATTR_SITE& site);
  void clear_name_maps();

  HDB_NAMESPACE m_namespace;
  CMP_FACADE m_facade;
  CMP_FACADE* m_previous_facade;
  std::unique_ptr<MORVA_STRING_TABLE> m_string_table; // the context names: texts,
  MORVA_MSG_LOCATION_MAP m_msg_location_map;          // locations and groups by interned
  MORVA_GROUP_MAP m_group_map;                        // texts of that table
  std::size_t m_names_charge = 0;                     // what the table took in, at most
  std::string m_charged_text; // the last attribute text charged to the table
  MORVA_DEFAULT_VALUE_LIST m_default_value_list;
  std::map<HDB_SOURCE_FILE::TYPE, MORVA_ENTITY*> m_entities;         // one per kind of source
  std::string m_last_file;                                           // the file of the last site
  HDB_SOURCE_FILE::TYPE m_last_type = HDB_SOURCE_FILE::TYPE_UNKNOWN; // and its kind
};
