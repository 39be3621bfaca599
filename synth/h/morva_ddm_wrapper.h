//------------------------------------------------------------------------------
// morva_ddm_wrapper.h
// One door to the design databases: wrappers of design entities and source files over
// the hierarchy database (HDB) and the design data model's generic-netlist layer (GTN),
// the registry that keeps one current wrapper per database object, and the static facade
// MORVA_DDM_WRAPPER with its flows, lookups, assignments and device queries.
//------------------------------------------------------------------------------
#pragma once

#include "morva_export.h"

#include "acf/acf_types.h"
#include "cdb/cdb_snaw.h"
#include "dev/dev_family.h"
#include "dms/dms_manager.h"
#include "fio/fio_path.h"
#include "gtn/gtn_asgn.h"
#include "gtn/gtn_objects.h"
#include "hdb/hdb_design_unit.h"
#include "hdb/hdb_namespace.h"
#include "hdb/hdb_option.h"
#include "hdb/hdb_source_file.h"
#include "ktl/ktl_hash_set.h"
#include "msg/msg.h"

#include <boost/signals2/connection.hpp>

#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class MORVA_ELABORATOR;
class MORVA_SRC_FILE;

//------------------------------------------------------------------------------
// Registry key
//------------------------------------------------------------------------------

/// The underlying object a wrapper was enrolled under in the registry's index, so that
/// withdrawing erases that very entry whatever flow is in force by then. Copying a wrapper
/// does not copy its key: a copy is not enrolled.
class MORVA_REGISTRY_KEY {
public:
  MORVA_REGISTRY_KEY() = default;
  /// A copy starts without a key.
  MORVA_REGISTRY_KEY(const MORVA_REGISTRY_KEY&) {}
  /// Assignment keeps this wrapper's own key.
  MORVA_REGISTRY_KEY& operator=(const MORVA_REGISTRY_KEY&) { return *this; }
  /// The object enrolled under, or null.
  void* get() const { return m_object; }
  /// Remembers the object enrolled under.
  void set(void* object) { m_object = object; }

private:
  void* m_object = nullptr;
};

//------------------------------------------------------------------------------
// Entity wrappers
//------------------------------------------------------------------------------

/// A design entity of either back end. Wrappers are made by the facade's lookups, enrol in
/// the registry when constructed and are owned by it from then on.
/// Invariant: m_file, when set, names a live source-file wrapper this entity does not own.
/// The registry keeps track of every entity (enrolled or a copy) whose m_file names a file
/// wrapper; deleting that file wrapper clears those m_file pointers, so the next get_file()
/// asks the database again and makes a fresh wrapper.
class MORVA_EXPORT MORVA_ENTITY {
public:
  MORVA_ENTITY() = default;
  /// Copies the file pointer; the copy is tracked as a user of that file wrapper too.
  MORVA_ENTITY(const MORVA_ENTITY& other);
  /// Copies the file pointer, tracked as above.
  MORVA_ENTITY& operator=(const MORVA_ENTITY& other);
  /// Stops being tracked as a user of its file wrapper.
  virtual ~MORVA_ENTITY();

  // --- Source file and location ---
  /// Makes `file` the entity's source file in the database and in this wrapper.
  virtual void set_source_file(MORVA_SRC_FILE* file) = 0;
  /// Sets the location of the entity's declaration (HDB only).
  virtual void set_location(MSG_LOCATION_SCHEMA* location) = 0;

  // --- Names, file and kind (declared in slot order: front ends call through the table) ---
  /// The entity's name.
  virtual std::string get_name() = 0;
  /// The entity's library.
  virtual std::string get_library() = 0;
  /// The wrapper of the entity's source file, made on first request; null when the entity
  /// has none (the next call asks the database again).
  virtual MORVA_SRC_FILE* get_file() = 0;
  /// The kind of design unit.
  virtual HDB_DESIGN_UNIT::TYPE get_type() = 0;
  /// The text of the kind.
  virtual const char* get_type_string() = 0;

  // --- Elaborator and underlying objects ---
  /// The elaborator attached to the entity, or null.
  virtual MORVA_ELABORATOR* get_elaborator() = 0;
  /// The wrapped HDB entity; null for other wrappers.
  virtual HDB_ENTITY* get_hdb_entity() { return nullptr; }
  /// The wrapped GTN entity; null for other wrappers.
  virtual GTN_ENTITY* get_gtn_entity() { return nullptr; }
  /// Attaches an elaborator (GTN only; the base does nothing).
  virtual void set_elaborator(MORVA_ELABORATOR*) {}

protected:
  /// Makes `file` the entity's file wrapper (null: none) and keeps the tracking true.
  void use_file(MORVA_SRC_FILE* file);

  MORVA_SRC_FILE* m_file = nullptr; ///< the source-file wrapper; not owned

private:
  friend class MORVA_DDM_WRAPPER;
  MORVA_REGISTRY_KEY m_registry_key; ///< the object enrolled under
};

/// An entity of the hierarchy database.
class MORVA_EXPORT MORVA_HDB_ENTITY : public MORVA_ENTITY {
public:
  /// Wraps `entity` and enrols in the registry.
  explicit MORVA_HDB_ENTITY(HDB_ENTITY* entity);
  /// Copies the pointers; the copy is not enrolled.
  MORVA_HDB_ENTITY(const MORVA_HDB_ENTITY&) = default;
  /// Copies the pointers; an enrolled wrapper stays enrolled and the registry then finds
  /// it under its new object.
  MORVA_HDB_ENTITY& operator=(const MORVA_HDB_ENTITY& other);
  /// Withdraws from the registry when enrolled.
  ~MORVA_HDB_ENTITY() override;

  // --- MORVA_ENTITY operations, forwarded to the HDB entity (see MORVA_ENTITY) ---
  void set_source_file(MORVA_SRC_FILE* file) override;
  void set_location(MSG_LOCATION_SCHEMA* location) override;
  std::string get_name() override;
  std::string get_library() override;
  MORVA_SRC_FILE* get_file() override;
  HDB_DESIGN_UNIT::TYPE get_type() override;
  const char* get_type_string() override;
  /// The elaborator the HDB entity record holds (set_elaborator does not change it).
  MORVA_ELABORATOR* get_elaborator() override;
  HDB_ENTITY* get_hdb_entity() override { return m_hdb_entity; }

private:
  HDB_ENTITY* m_hdb_entity;
};

/// An entity of the generic-netlist layer (the same object as its DDM_ENTITY).
class MORVA_EXPORT MORVA_GTN_ENTITY : public MORVA_ENTITY {
public:
  /// Wraps `entity` and enrols in the registry.
  explicit MORVA_GTN_ENTITY(GTN_ENTITY* entity);
  /// Copies the pointers; the copy is not enrolled.
  MORVA_GTN_ENTITY(const MORVA_GTN_ENTITY&) = default;
  /// Copies the pointers; an enrolled wrapper stays enrolled and the registry then finds
  /// it under its new object.
  MORVA_GTN_ENTITY& operator=(const MORVA_GTN_ENTITY& other);
  /// Withdraws from the registry when enrolled.
  ~MORVA_GTN_ENTITY() override;

  // --- MORVA_ENTITY operations, forwarded to the GTN entity (see MORVA_ENTITY) ---
  void set_source_file(MORVA_SRC_FILE* file) override;
  /// Does nothing: GTN entities carry their line themselves.
  void set_location(MSG_LOCATION_SCHEMA* location) override;
  std::string get_name() override;
  std::string get_library() override;
  MORVA_SRC_FILE* get_file() override;
  HDB_DESIGN_UNIT::TYPE get_type() override;
  const char* get_type_string() override;
  MORVA_ELABORATOR* get_elaborator() override { return m_elaborator; }
  GTN_ENTITY* get_gtn_entity() override { return m_gtn_entity; }
  void set_elaborator(MORVA_ELABORATOR* elaborator) override { m_elaborator = elaborator; }

private:
  GTN_ENTITY* m_gtn_entity;
  MORVA_ELABORATOR* m_elaborator = nullptr; ///< not owned
};

//------------------------------------------------------------------------------
// Source-file wrappers
//------------------------------------------------------------------------------

/// The flag word of a source file.
using MORVA_SRC_FILE_FLAGS = HDB_GEN_ENUM_FLAG<HDB_SOURCE_FILE::FLAG_ENUM, unsigned>;

/// A design source file of either back end; enrolled and owned like the entity wrappers.
/// Flags are numbered as HDB_SOURCE_FILE::FLAG_ENUM: 5 or 12 mark a compiler file, 8 or 13
/// an encrypted one, 18 an IP-generated one.
class MORVA_EXPORT MORVA_SRC_FILE {
public:
  MORVA_SRC_FILE() = default;
  /// A copy starts with an empty text.
  MORVA_SRC_FILE(const MORVA_SRC_FILE&) {}
  MORVA_SRC_FILE& operator=(const MORVA_SRC_FILE& other) {
    m_text = other.m_text;
    return *this;
  }
  /// Clears the file pointer of every entity wrapper that names this one.
  virtual ~MORVA_SRC_FILE();

  // --- Arguments ---
  /// The argument of `kind` into `out`; false (out unchanged) when there is none.
  virtual bool get_argument_value(ACF_ARGUMENT_TYPE_ENUM kind, std::string& out) = 0;
  /// Sets the argument of `kind`; returns whether it was set.
  virtual bool add_argument(ACF_ARGUMENT_TYPE_ENUM kind, const std::string& value) = 0;

  // --- Names and types ---
  /// The full path into *out; returns whether it is not empty.
  virtual bool get_fullpath(std::string* out) = 0;
  /// The full file name.
  virtual std::string get_filename() = 0;
  /// The file name relative to the project directory when inside it.
  virtual std::string get_unmodified_filename() = 0;
  /// The HDB_SOURCE_FILE::TYPE of the file.
  virtual int get_type() = 0;
  /// The library, "" when none.
  virtual std::string get_library() = 0;
  /// The file type (base: 0).
  virtual FIO_FILE_TYPE get_fio_type() { return FIO_FILE_TYPE(0); }
  /// The user's file type (base: 0).
  virtual FIO_FILE_TYPE get_fio_user_type() { return FIO_FILE_TYPE(0); }

  // --- Flags and attributes ---
  /// The flag word.
  virtual MORVA_SRC_FILE_FLAGS get_flag() = 0;
  /// The analyze order (base: 0).
  virtual int get_analyze_order() { return 0; }
  /// The MD5 digest into *out.
  virtual void get_md5_digest(std::string* out) = 0;
  /// The include files.
  virtual std::string get_include_files() = 0;
  /// Whether flag `flag` is set.
  virtual bool test_flag(unsigned char flag) = 0;
  /// Clears flag `flag`.
  virtual void clear_flag(unsigned char flag) = 0;
  /// Makes the flag word equal to that of `other` (a wrapper of the same back end).
  virtual void adopt_flags(const MORVA_SRC_FILE* other) = 0;
  /// Sets the library (HDB only; the base does nothing).
  virtual void set_library(const char*) {}
  /// Sets flag `flag`.
  virtual void set_flag(unsigned char flag) = 0;
  /// Sets the IP core id.
  virtual void set_ipcp_core_id(const unsigned& id) = 0;
  /// Sets the ids of the IP cores the file comes from.
  virtual void set_ipcp_source_core_ids(const std::vector<unsigned>& ids) = 0;
  /// Sets the user's file type.
  virtual void set_fio_user_type(FIO_FILE_TYPE type) = 0;
  /// Sets the analyze order.
  virtual void set_analyze_order(int order) = 0;
  /// Whether the compiler made the file (base: false).
  virtual bool is_compiler_file() { return false; }
  /// Whether an IP generator wrote the file (base: false).
  virtual bool is_ip_generated_file() { return false; }
  /// Whether the file is encrypted (base: false).
  virtual bool is_encrypted_file() { return false; }
  /// Sets the include files.
  virtual void set_include_files(const std::string& files) = 0;

  // --- Underlying objects ---
  /// The wrapped HDB file; null for other wrappers.
  virtual HDB_SOURCE_FILE* get_hdb_file() { return nullptr; }
  /// The wrapped GTN file; null for other wrappers.
  virtual GTN_SOURCE_FILE* get_gtn_file() { return nullptr; }

protected:
  std::string m_text; ///< free for the front ends; no operation reads or writes it

private:
  friend class MORVA_DDM_WRAPPER;
  MORVA_REGISTRY_KEY m_registry_key; ///< the object enrolled under
};

/// A source file of the hierarchy database.
class MORVA_EXPORT MORVA_HDB_SRC_FILE : public MORVA_SRC_FILE {
public:
  /// Wraps `file` and enrols in the registry.
  explicit MORVA_HDB_SRC_FILE(HDB_SOURCE_FILE* file);
  /// Copies the file pointer (text empty); the copy is not enrolled.
  MORVA_HDB_SRC_FILE(const MORVA_HDB_SRC_FILE& other)
      : MORVA_SRC_FILE(other), m_hdb_file(other.m_hdb_file) {}
  /// Copies the file pointer and the text; an enrolled wrapper stays enrolled and the
  /// registry then finds it under its new object.
  MORVA_HDB_SRC_FILE& operator=(const MORVA_HDB_SRC_FILE& other);
  /// Withdraws from the registry when enrolled.
  ~MORVA_HDB_SRC_FILE() override;

  // --- MORVA_SRC_FILE operations, forwarded to the HDB file (see MORVA_SRC_FILE) ---
  bool get_argument_value(ACF_ARGUMENT_TYPE_ENUM kind, std::string& out) override;
  bool add_argument(ACF_ARGUMENT_TYPE_ENUM kind, const std::string& value) override;
  bool get_fullpath(std::string* out) override;
  std::string get_filename() override;
  std::string get_unmodified_filename() override;
  int get_type() override;
  std::string get_library() override;
  FIO_FILE_TYPE get_fio_type() override;
  FIO_FILE_TYPE get_fio_user_type() override;
  MORVA_SRC_FILE_FLAGS get_flag() override;
  int get_analyze_order() override;
  void get_md5_digest(std::string* out) override;
  std::string get_include_files() override;
  bool test_flag(unsigned char flag) override;
  void clear_flag(unsigned char flag) override;
  void adopt_flags(const MORVA_SRC_FILE* other) override;
  void set_library(const char* library) override;
  void set_flag(unsigned char flag) override;
  void set_ipcp_core_id(const unsigned& id) override;
  void set_ipcp_source_core_ids(const std::vector<unsigned>& ids) override;
  void set_fio_user_type(FIO_FILE_TYPE type) override;
  void set_analyze_order(int order) override;
  bool is_compiler_file() override;
  bool is_ip_generated_file() override;
  bool is_encrypted_file() override;
  void set_include_files(const std::string& files) override;
  HDB_SOURCE_FILE* get_hdb_file() override { return m_hdb_file; }
  /// The wrapped file, read-only.
  const HDB_SOURCE_FILE* get_hdb_file() const { return m_hdb_file; }
  /// The wrapped file.
  HDB_SOURCE_FILE* file() const { return m_hdb_file; }

private:
  HDB_SOURCE_FILE* m_hdb_file;
};

/// A source file of the generic-netlist layer (the same object as its DDM_SOURCE_FILE).
class MORVA_EXPORT MORVA_GTN_SRC_FILE : public MORVA_SRC_FILE {
public:
  /// Wraps `file` and enrols in the registry.
  explicit MORVA_GTN_SRC_FILE(GTN_SOURCE_FILE* file);
  /// Copies the file pointer (text empty); the copy is not enrolled.
  MORVA_GTN_SRC_FILE(const MORVA_GTN_SRC_FILE& other)
      : MORVA_SRC_FILE(other), m_gtn_file(other.m_gtn_file) {}
  /// Copies the file pointer and the text; an enrolled wrapper stays enrolled and the
  /// registry then finds it under its new object.
  MORVA_GTN_SRC_FILE& operator=(const MORVA_GTN_SRC_FILE& other);
  /// Withdraws from the registry when enrolled.
  ~MORVA_GTN_SRC_FILE() override;

  // --- MORVA_SRC_FILE operations, forwarded to the GTN file (see MORVA_SRC_FILE) ---
  bool get_argument_value(ACF_ARGUMENT_TYPE_ENUM kind, std::string& out) override;
  /// Always true.
  bool add_argument(ACF_ARGUMENT_TYPE_ENUM kind, const std::string& value) override;
  bool get_fullpath(std::string* out) override;
  std::string get_filename() override;
  std::string get_unmodified_filename() override;
  int get_type() override;
  std::string get_library() override;
  FIO_FILE_TYPE get_fio_type() override;
  FIO_FILE_TYPE get_fio_user_type() override;
  MORVA_SRC_FILE_FLAGS get_flag() override;
  int get_analyze_order() override;
  /// The checksum into *out; nothing when out is null.
  void get_md5_digest(std::string* out) override;
  std::string get_include_files() override;
  bool test_flag(unsigned char flag) override;
  void clear_flag(unsigned char flag) override;
  void adopt_flags(const MORVA_SRC_FILE* other) override;
  void set_flag(unsigned char flag) override;
  void set_ipcp_core_id(const unsigned& id) override;
  void set_ipcp_source_core_ids(const std::vector<unsigned>& ids) override;
  void set_fio_user_type(FIO_FILE_TYPE type) override;
  void set_analyze_order(int order) override;
  bool is_compiler_file() override;
  bool is_ip_generated_file() override;
  bool is_encrypted_file() override;
  void set_include_files(const std::string& files) override;
  GTN_SOURCE_FILE* get_gtn_file() override { return m_gtn_file; }
  /// The wrapped file, read-only.
  const GTN_SOURCE_FILE* get_gtn_file() const { return m_gtn_file; }
  /// The wrapped file.
  GTN_SOURCE_FILE* file() const { return m_gtn_file; }

private:
  GTN_SOURCE_FILE* m_gtn_file;
};

//------------------------------------------------------------------------------
// Registry
//------------------------------------------------------------------------------

/// The wrapper registry: every enrolled wrapper (owned) and the current wrapper of each
/// underlying object. Invariants: each index value is in the matching set and is indexed
/// under the key it remembers (the object it was enrolled under, whatever flow is in force
/// later); a set may hold several wrappers of one object, of which the index names the last
/// enrolled; every entity wrapper whose m_file names a file wrapper is listed among that
/// file's users, so deleting a file wrapper (early or in cleanup) leaves no entity naming
/// it. The counters count enrolments since load and are never reset.
class MORVA_EXPORT MORVA_WRAPPERS {
public:
  /// Posts "Entity types match" (debug level 2).
  MORVA_WRAPPERS();
  /// Deletes every wrapper still enrolled.
  ~MORVA_WRAPPERS();
  MORVA_WRAPPERS(const MORVA_WRAPPERS&) = delete;
  MORVA_WRAPPERS& operator=(const MORVA_WRAPPERS&) = delete;

  std::unordered_set<MORVA_SRC_FILE*> m_src_files;             ///< enrolled file wrappers
  std::unordered_set<MORVA_ENTITY*> m_entities;                ///< enrolled entity wrappers
  std::unordered_map<void*, MORVA_SRC_FILE*> m_src_file_index; ///< object to current wrapper
  std::unordered_map<void*, MORVA_ENTITY*> m_entity_index;     ///< object to current wrapper
  int m_entity_count = 0;                                      ///< entity enrolments
  int m_src_file_count = 0;                                    ///< file enrolments
  /// Every file wrapper some entity wrapper names in its m_file, with those entities
  /// (enrolled ones and copies alike).
  std::unordered_map<MORVA_SRC_FILE*, std::vector<MORVA_ENTITY*>> m_file_users;

  /// Deletes every enrolled wrapper and empties the tables; the counters stay.
  void cleanup();
};

//------------------------------------------------------------------------------
// Synthesis as a service
//------------------------------------------------------------------------------

/// The service singleton of the SAS flow: the database the service works on.
/// create() while an instance exists resets that instance to the fresh state in place
/// (so pointers to it stay valid and nothing leaks) and keeps the SAS flow on.
class MORVA_EXPORT MORVA_SYNTH_AS_SERVICE {
public:
  /// Makes the instance (database null, missing entity an error) and turns the SAS flow on.
  static void create();
  /// The instance, or null.
  static MORVA_SYNTH_AS_SERVICE* get();
  /// Deletes the instance and turns the SAS flow off; nothing without an instance.
  static void clear();

  /// The database the service works on, or null.
  DDM_DB* get_ddm_db() const { return m_ddm_db; }
  /// Sets the database the service works on.
  void set_ddm_db(DDM_DB* db) { m_ddm_db = db; }
  /// Whether a missing entity is an error for the front ends.
  bool get_missing_entity_error() const { return m_missing_entity_error; }
  /// Sets whether a missing entity is an error.
  void set_missing_entity_error(bool error) { m_missing_entity_error = error; }

private:
  MORVA_SYNTH_AS_SERVICE() = default;
  DDM_DB* m_ddm_db = nullptr;
  bool m_missing_entity_error = true;
  static MORVA_SYNTH_AS_SERVICE* m_instance;
};

//------------------------------------------------------------------------------
// The facade
//------------------------------------------------------------------------------

/// The static facade over both back ends. Flows: DDM (design data model; off means the
/// hierarchy database) and SAS (the database comes from MORVA_SYNTH_AS_SERVICE).
/// Every wrapper the lookups return stays enrolled until cleanup_wrappers(), which runs
/// when the design management service closes any design-data-model database (after
/// init()), at library unload, or when the tool calls it. After a close, no wrapper handed
/// out earlier may be used.
class MORVA_EXPORT MORVA_DDM_WRAPPER {
public:
  using ENTITY_SET = std::vector<MORVA_ENTITY*>;
  using SRC_FILE_SET = std::vector<MORVA_SRC_FILE*>;
  using ASGN_INFOS = GTN_ASGN_CACHE::ASGN_INFOS;
  using STRING_MAP = std::map<std::string, std::string>;

  // --- Flows and design ---
  /// Switches the DDM flow; set it before wrappers are made. Wrappers enrolled before a
  /// switch stay under the keys they were enrolled with, so withdrawing them never leaves a
  /// freed wrapper in the index; the debug text (level 2) of a switch with wrappers enrolled
  /// says so.
  static void enable_ddm_flow(bool on);
  /// Whether the DDM flow is on.
  static bool is_ddm_flow() { return m_ddm_flow; }
  /// Switches the SAS flow (clear() of the service also switches it off).
  static void set_sas_flow(bool on) { m_sas_flow = on; }
  /// Whether the SAS flow is on.
  static bool is_sas_flow() { return m_sas_flow; }
  /// Keeps a copy of the open design's handle.
  static void set_dms_design(DMS_DESIGN_HANDLE design) { m_dms_design = design; }
  /// A copy of the kept design handle.
  static DMS_DESIGN_HANDLE get_dms_design() { return m_dms_design; }
  /// The database of the flow in force: the service's in the SAS flow (null without a
  /// service or before set_ddm_db), otherwise the kept design's, which must be available.
  static DDM_DB* get_ddm_db();
  /// Subscribes to the close notification of the design management service (each call
  /// adds one subscription).
  static void init();
  /// Empties the generic-netlist layer's assignment cache (DDM flow only).
  static void clear_gtn_asgn_cache();

  // --- Registry ---
  /// The wrapper enrolled for an underlying entity object, or null; never creates.
  static MORVA_ENTITY* find_base_ent_wrp(void* object);
  /// The wrapper enrolled for an underlying source-file object, or null; never creates.
  static MORVA_SRC_FILE* find_base_sf_wrp(void* object);
  /// Deletes every enrolled wrapper.
  static void cleanup_wrappers();
  /// The registry, read-only (counters and tables, for hosts and tests).
  static const MORVA_WRAPPERS& get_wrappers() { return m_Wrps; }

  // --- Lookups ---
  /// The wrapper of the module's entity, or null when it has none (either flow).
  static MORVA_ENTITY* get_morva_entity(const DDM_MODULE* module);
  /// The wrapper of the module's source file, or null (either flow).
  static MORVA_SRC_FILE* get_morva_source_file(DDM_MODULE* module);
  /// Every entity (DDM: of the database, one per name and library with `unique`; HDB: of
  /// `ns`), without those of the project settings file. An entity without source file is
  /// kept.
  static ENTITY_SET get_all_entities(HDB_NAMESPACE* ns, bool unique);
  /// Every source file, without the project settings file (DDM flow without an open
  /// database: none).
  static SRC_FILE_SET get_all_source_files(HDB_NAMESPACE* ns, bool unique);
  /// The entity named `name` in `library` ("" any library), or null.
  static MORVA_ENTITY* get_entity(const std::string& name, const std::string& library,
                                  bool case_sensitive);
  /// The existing source file `file` (library may be null), or null.
  static MORVA_SRC_FILE* source_file_exists(HDB_NAMESPACE* ns, const std::string& file,
                                            const char* library);
  /// Creates (or finds) the file in the database and returns a new wrapper of it; null in
  /// the DDM flow when there is no database to create it in (SAS flow before set_ddm_db).
  static MORVA_SRC_FILE* create_and_add_source_file(HDB_NAMESPACE* ns, const FIO_PATH& path,
                                                    FIO_FILE_TYPE type, const std::string& text,
                                                    const char* library, const char* extra,
                                                    MORVA_SRC_FILE_FLAGS flags);
  /// Creates (or finds) the file of `name` and returns a new wrapper of it (null as above).
  static MORVA_SRC_FILE* create_and_add_source_file(HDB_NAMESPACE* ns, const char* name,
                                                    HDB_SOURCE_FILE::TYPE type,
                                                    const char* library);
  /// Adds to `out` a new wrapper of every secure file the node's design depends on.
  static void get_secure_dependants(SNAW_NODE node, KTL_HASH_SET<MORVA_SRC_FILE*>& out);
  /// Attaches the entity's source location to `msg`.
  static void add_entity_location_to_msg(MSG_POST* msg, MORVA_ENTITY* entity);

  // --- Global assignments ---
  /// The Boolean value of the global assignment, or `value`.
  static bool get_global_bool_assignment(ACF_VARIABLE_TYPE_ENUM variable, bool value,
                                         ACF_SECTION_TYPE_ENUM section);
  /// The integer value of the global assignment, or `value`.
  static int get_global_int_assignment(ACF_VARIABLE_TYPE_ENUM variable, int value,
                                       ACF_SECTION_TYPE_ENUM section);
  /// The enumeration value of the global assignment, or `value`.
  static ACF_ENUM_VALUE_ENUM get_global_enum_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                        ACF_ENUM_VALUE_ENUM value,
                                                        ACF_SECTION_TYPE_ENUM section);
  /// The text of the global assignment (from the netlist layer's database first), or `value`.
  static std::string get_global_string_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                  std::string value, ACF_SECTION_TYPE_ENUM section);
  /// The value of any type as text, or `value`.
  static std::string get_global_assignment_as_string(ACF_VARIABLE_TYPE_ENUM variable,
                                                     std::string value,
                                                     ACF_SECTION_TYPE_ENUM section);
  /// Whether the global assignment holds the default value (true without one).
  static bool is_global_assignment_default_value(ACF_VARIABLE_TYPE_ENUM variable,
                                                 ACF_SECTION_TYPE_ENUM section);
  /// Appends every value of the variable to `out`.
  static void get_global_multi_string_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                 std::vector<std::string>& out);
  /// Appends (value, origin) of every assignment of the variable to `out`.
  static void get_global_multi_string_assignment_to_origin_map(
      ACF_VARIABLE_TYPE_ENUM variable, std::vector<std::pair<std::string, std::string>>& out);

  // --- Entity assignments ---
  /// The DDM entity assignments of the variable (valid until the cache is cleared or the
  /// database closes); the empty list without an open design.
  static const ASGN_INFOS& get_asgn_infos_for_entity_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                                const std::string& entity,
                                                                bool case_sensitive);
  /// Whether the entity has an assignment of the variable.
  static bool entity_has_string_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                           const std::string& entity, bool case_sensitive,
                                           HDB_NAMESPACE* ns);
  /// The entity's value of the variable, or `value`.
  static std::string get_entity_string_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                  const std::string& entity, bool case_sensitive,
                                                  std::string value, HDB_NAMESPACE* ns);
  /// Sets out[value] = origin for every assignment of the entity's variable.
  static void get_entity_string_assignments_and_origins(ACF_VARIABLE_TYPE_ENUM variable,
                                                        const std::string& entity,
                                                        bool case_sensitive, STRING_MAP& out,
                                                        HDB_NAMESPACE* ns);

  // --- Writes (DDM flow) ---
  /// Makes a global Boolean assignment with properties; applies it when `apply`.
  static void add_global_bool_assignment_with_properties(ACF_VARIABLE_TYPE_ENUM variable,
                                                         bool value, const STRING_MAP& properties,
                                                         bool apply);
  /// Makes a global string assignment with arguments; flag 5 when `mark`; applies when `apply`.
  static void add_global_string_assignment_with_arguments(ACF_VARIABLE_TYPE_ENUM variable,
                                                          const std::string& value,
                                                          const STRING_MAP& arguments, bool mark,
                                                          bool apply);
  /// Changes the existing arguments of the effective global assignment and adds the others.
  static void modify_existing_string_assignment_with_arguments(ACF_VARIABLE_TYPE_ENUM variable,
                                                               const STRING_MAP& arguments);
  /// Makes an assignment on a module or instance (either back end); `created` may be null.
  static void create_new_assignment(SNAW_NODE target, ACF_SECTION_TYPE_ENUM section,
                                    ACF_VARIABLE_TYPE_ENUM variable, std::string value, bool apply,
                                    std::vector<GTN_CONSTRAINT_STMT*>* created);

  // --- Device ---
  /// The device name.
  static std::string get_device_name();
  /// Changes the device name.
  static void set_device_name(const std::string& name);
  /// The device family (55 when the SAS flow has no family assigned).
  static DEV_FAMILY_ENUM get_base_family_enum();

protected:
  friend class MORVA_ENTITY;
  friend class MORVA_SRC_FILE;
  friend class MORVA_HDB_ENTITY;
  friend class MORVA_GTN_ENTITY;
  friend class MORVA_HDB_SRC_FILE;
  friend class MORVA_GTN_SRC_FILE;
  friend class MORVA_SYNTH_AS_SERVICE;
  friend class MORVA_WRAPPERS;

  /// Enrols an entity wrapper (counted every time, held once).
  static void register_ent_wrp(MORVA_ENTITY* entity);
  /// Enrols a source-file wrapper.
  static void register_sf_wrp(MORVA_SRC_FILE* file);
  /// Withdraws an entity wrapper (nothing during cleanup or when not enrolled).
  static void unregister_ent_wrp(MORVA_ENTITY* entity);
  /// Withdraws a source-file wrapper.
  static void unregister_sf_wrp(MORVA_SRC_FILE* file);
  /// Before an enrolled wrapper changes its object: drops its index entry when the entry
  /// names it. Returns whether the wrapper is enrolled.
  static bool withdraw_ent_key(MORVA_ENTITY* entity);
  static bool withdraw_sf_key(MORVA_SRC_FILE* file);
  /// After the change: makes the wrapper the entry of its new object.
  static void restore_ent_key(MORVA_ENTITY* entity);
  static void restore_sf_key(MORVA_SRC_FILE* file);
  /// Moves `entity` from the users of `before` to those of `after` (either may be null).
  static void track_file_user(MORVA_ENTITY* entity, MORVA_SRC_FILE* before, MORVA_SRC_FILE* after);
  /// Clears m_file of every entity naming `file`, which is being destroyed.
  static void forget_file(MORVA_SRC_FILE* file);

private:
  static HDB_SOURCE_COMPONENT* get_src_component_from_entity_name(const std::string& name,
                                                                  bool case_sensitive,
                                                                  HDB_NAMESPACE* ns);
  static void on_ddm_db_closing(const DMS_DDM_HANDLE& handle);

  static bool m_ddm_flow;
  static bool m_cleanup_mode;
  static MORVA_WRAPPERS m_Wrps;
  static bool m_sas_flow;
  static DMS_DESIGN_HANDLE m_dms_design;
  static std::vector<boost::signals2::scoped_connection> m_obs_connections;
};

/// The global HDB option of `variable` in section kind `section` (0: the namespace
/// itself) of the compiler facade's current namespace, or null.
MORVA_EXPORT HDB_OPTION* morva_get_global_hdb_assignment(ACF_SECTION_TYPE_ENUM section,
                                                         ACF_VARIABLE_TYPE_ENUM variable);
/// Appends every option of `variable` of the current namespace to `out`.
MORVA_EXPORT void morva_get_global_hdb_multi_assignment(ACF_VARIABLE_TYPE_ENUM variable,
                                                        std::list<HDB_OPTION*>& out);
