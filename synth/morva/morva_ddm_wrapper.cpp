// Entity and source-file wrappers of both back ends, and the wrapper registry.
#include "morva_ddm_wrapper_internal.h"

#include "gen/gen_file.h"
#include "morva_msgs.h"

#include <algorithm>

// Gives the rest of the program one interface to entities and source files held by two back ends,
// HDB and GTN, and keeps a process-wide registry of the wrappers. A wrapper enrols itself in its
// constructor, under the address of the back-end object it wraps, and withdraws in its destructor.
// The registry holds a set of wrappers, which it owns and deletes on cleanup, and an index from
// object address to wrapper, which serves the lookups. A third table lists the entities naming
// each file wrapper, so that deleting a file wrapper clears their pointers to it. The flow flag
// decides which back end's address becomes the key, so each wrapper remembers the key it was
// enrolled with.
MORVA_UNIT_REGISTRATION()

//------------------------------------------------------------------------------
// Process-wide state of the facade. Defined together so that unload destroys, in this
// order, the design handle, the subscriptions and the registry (reverse of definition).
//------------------------------------------------------------------------------

bool MORVA_DDM_WRAPPER::m_ddm_flow = false;
// True while MORVA_WRAPPERS::cleanup deletes the wrappers; the unregister functions then return
// without touching the tables.
bool MORVA_DDM_WRAPPER::m_cleanup_mode = false;
bool MORVA_DDM_WRAPPER::m_sas_flow = false;
// Owns the enrolled wrappers: those still in its sets at unload are deleted by its destructor.
MORVA_WRAPPERS MORVA_DDM_WRAPPER::m_Wrps;
std::vector<boost::signals2::scoped_connection> MORVA_DDM_WRAPPER::m_obs_connections;
DMS_DESIGN_HANDLE MORVA_DDM_WRAPPER::m_dms_design;

//------------------------------------------------------------------------------
// Registry
//------------------------------------------------------------------------------

namespace {
/// The key of an entity wrapper in the flow in force.
void* entity_key(MORVA_ENTITY* entity) {
  // The answer depends on the flag at the time of the call, so the same wrapper can yield a
  // different key after a switch. Code that removes an entry therefore uses the remembered key and
  // does not compute it again here.
  return MORVA_DDM_WRAPPER::is_ddm_flow() ? static_cast<void*>(entity->get_gtn_entity())
                                          : static_cast<void*>(entity->get_hdb_entity());
}

/// The key of a source-file wrapper in the flow in force.
void* src_file_key(MORVA_SRC_FILE* file) {
  return MORVA_DDM_WRAPPER::is_ddm_flow() ? static_cast<void*>(file->get_gtn_file())
                                          : static_cast<void*>(file->get_hdb_file());
}

// Enrols `wrapper` in the set and the index, and records the key in the wrapper itself. Either
// both tables take it or, when the index insertion throws, the set and the count go back to what
// they were. The wrapper may already be enrolled; it then stays once in the set and only its key
// can change.
template <typename W>
void register_in(std::unordered_set<W*>& set, std::unordered_map<void*, W*>& index, int& count,
                 W* wrapper, MORVA_REGISTRY_KEY& remembered, void* key) {
  bool inserted = set.insert(wrapper).second;
  // Counts enrolments, not live wrappers: unregistering does not lower it. After two wrappers are
  // enrolled and one is destroyed, the cleanup message shows total used 2, current 1.
  ++count;
  try {
    // A second wrapper of the same object takes over the index entry, so lookups give the latest
    // one. The earlier wrapper stays in the set, which is what lets cleanup still delete it.
    index[key] = wrapper;
  } catch (...) {
    // The constructor fails and destroys the wrapper: the set must not keep it.
    if (inserted)
      set.erase(wrapper);
    --count;
    throw;
  }
  // A wrapper enrolled again under another key (the flow was switched in between) leaves
  // no entry naming it under the key it had.
  if (!inserted && remembered.get() != key) {
    // Example: enrolled under address A, then again under B after a switch, the wrapper would be
    // named by both entries. The entry for A goes, but only if it still names this wrapper, since
    // another one may have taken A over in the meantime.
    auto previous = index.find(remembered.get());
    if (previous != index.end() && previous->second == wrapper)
      index.erase(previous);
  }
  // Written last, because the lines above still need the old key to find the entry it left behind.
  remembered.set(key);
}

/// Withdraws `wrapper` under the key it was enrolled with, whichever flow is now in force.
template <typename W>
void unregister_from(std::unordered_set<W*>& set, std::unordered_map<void*, W*>& index, W* wrapper,
                     MORVA_REGISTRY_KEY& remembered) {
  // The set decides whether a wrapper is enrolled. One that is not in it, such as one withdrawn
  // before, leaves the index alone.
  if (set.erase(wrapper) == 0)
    return;
  index.erase(remembered.get());
  remembered.set(nullptr);
}

// W appears only in the return type's favour of deduction, so callers name it and let MAP be
// deduced.
template <typename W, typename MAP>
W* find_in(const MAP& index, void* object) {
  // `find` and not `[]`: a failed lookup must not add an entry holding a null wrapper.
  auto found = index.find(object);
  return found == index.end() ? nullptr : found->second;
}
} // namespace

MORVA_WRAPPERS::MORVA_WRAPPERS() {
  msg_vdebug_impl(MSG_D_LEVEL_2, "%s", "Entity types match");
}

// Runs even when cleanup_wrappers was called earlier; the sets are then empty unless wrappers were
// enrolled since, and there is nothing to delete twice. The cleanup flag it sets is a plain bool,
// which remains usable during unload.
MORVA_WRAPPERS::~MORVA_WRAPPERS() {
  cleanup();
}

// Deletes each enrolled wrapper, so every pointer to one that a caller still holds is dangling
// afterwards. The back-end objects themselves are not deleted here. The registry can be used again
// after the call, and the enrolment totals carry on from their old values.
void MORVA_WRAPPERS::cleanup() {
  // Must be set before the loops: an unregister call from a destructor would erase the element the
  // loop stands on and invalidate its iterator.
  MORVA_DDM_WRAPPER::m_cleanup_mode = true;
  // Tests the running totals, so the message also appears when the wrappers that were once
  // enrolled have already gone.
  if (m_entity_count + m_src_file_count != 0)
    msg_vdebug_impl(MSG_D_LEVEL_2,
                    "Deleting MORVA_WRAPPERS: MORVA_SOURCE_FILE: total used %d, current %zu. "
                    "MORVA_ENTITY: total used %d, current %zu",
                    m_src_file_count, m_src_files.size(), m_entity_count, m_entities.size());
  // The destructors' unregister calls do nothing in cleanup mode; the tables go as a whole.
  for (MORVA_SRC_FILE* file : m_src_files)
    delete file;
  m_src_files.clear();
  // Files went first, and each file's destructor set m_file to null in the entities naming it. An
  // entity's own destructor then has no file to give up and does not look at a deleted one.
  for (MORVA_ENTITY* entity : m_entities)
    delete entity;
  m_entities.clear();
  m_src_file_index.clear();
  m_entity_index.clear();
  // Back to normal, so that wrappers created from now on withdraw themselves when they are
  // destroyed.
  MORVA_DDM_WRAPPER::m_cleanup_mode = false;
}

// Changes how later keys are formed and leaves the index as it is. A wrapper enrolled before the
// switch is still found under its old object address, and moves to a key of the new flow only when
// it is enrolled again or assigned to.
void MORVA_DDM_WRAPPER::enable_ddm_flow(bool on) {
  if (on != m_ddm_flow && !(m_Wrps.m_entities.empty() && m_Wrps.m_src_files.empty()))
    msg_vdebug_impl(MSG_D_LEVEL_2,
                    "Switching the DDM flow %s with wrappers registered: MORVA_SOURCE_FILE: "
                    "current %zu. MORVA_ENTITY: current %zu. They keep the keys they were "
                    "registered with",
                    on ? "on" : "off", m_Wrps.m_src_files.size(), m_Wrps.m_entities.size());
  m_ddm_flow = on;
}

// Called from the constructors of the entity wrappers once the wrapped pointer is set, since the
// key is read from the wrapper.
void MORVA_DDM_WRAPPER::register_ent_wrp(MORVA_ENTITY* entity) {
  register_in(m_Wrps.m_entities, m_Wrps.m_entity_index, m_Wrps.m_entity_count, entity,
              entity->m_registry_key, entity_key(entity));
}

void MORVA_DDM_WRAPPER::register_sf_wrp(MORVA_SRC_FILE* file) {
  register_in(m_Wrps.m_src_files, m_Wrps.m_src_file_index, m_Wrps.m_src_file_count, file,
              file->m_registry_key, src_file_key(file));
}

// Does not ask the entity for its key: the flow may have changed since enrolment, and the
// remembered key is the one the index knows.
void MORVA_DDM_WRAPPER::unregister_ent_wrp(MORVA_ENTITY* entity) {
  if (m_cleanup_mode)
    return;
  unregister_from(m_Wrps.m_entities, m_Wrps.m_entity_index, entity, entity->m_registry_key);
}

void MORVA_DDM_WRAPPER::unregister_sf_wrp(MORVA_SRC_FILE* file) {
  if (m_cleanup_mode)
    return;
  unregister_from(m_Wrps.m_src_files, m_Wrps.m_src_file_index, file, file->m_registry_key);
}

// Returns null when nothing is enrolled under the address; it does not create a wrapper. The index
// compares untyped addresses, so `object` must be converted to void* from the same pointer type as
// at enrolment: a pointer to a base class can hold a different address.
MORVA_ENTITY* MORVA_DDM_WRAPPER::find_base_ent_wrp(void* object) {
  return find_in<MORVA_ENTITY>(m_Wrps.m_entity_index, object);
}

MORVA_SRC_FILE* MORVA_DDM_WRAPPER::find_base_sf_wrp(void* object) {
  return find_in<MORVA_SRC_FILE>(m_Wrps.m_src_file_index, object);
}

// Wrappers obtained earlier from the find functions or from get_file must not be used after this
// call.
void MORVA_DDM_WRAPPER::cleanup_wrappers() {
  m_Wrps.cleanup();
}

namespace {
// First half of changing the object an enrolled wrapper stands for: takes its key out of the index
// but leaves it in the set, so ownership and the enrolment count are unaffected. The result tells
// whether the wrapper is enrolled, not whether an entry was removed.
template <typename W>
bool withdraw_key(const std::unordered_set<W*>& set, std::unordered_map<void*, W*>& index,
                  W* wrapper, void* key) {
  if (!set.count(wrapper))
    return false;
  auto entry = index.find(key);
  // Another wrapper of the same object may have taken the entry over; that one keeps it.
  if (entry != index.end() && entry->second == wrapper)
    index.erase(entry);
  return true;
}
} // namespace

// Pairs with restore_ent_key, which is to be called only when this returns true. Otherwise a
// wrapper outside the set would appear in the index.
bool MORVA_DDM_WRAPPER::withdraw_ent_key(MORVA_ENTITY* entity) {
  return withdraw_key(m_Wrps.m_entities, m_Wrps.m_entity_index, entity,
                      entity->m_registry_key.get());
}

bool MORVA_DDM_WRAPPER::withdraw_sf_key(MORVA_SRC_FILE* file) {
  return withdraw_key(m_Wrps.m_src_files, m_Wrps.m_src_file_index, file,
                      file->m_registry_key.get());
}

// Forms the key afresh from the object now wrapped and the flow now in force, so it must follow
// the assignment of the new pointer. The enrolment count stays as it is. After `a = b` both wrap
// one object, and its index entry names `a`.
void MORVA_DDM_WRAPPER::restore_ent_key(MORVA_ENTITY* entity) {
  void* key = entity_key(entity);
  m_Wrps.m_entity_index[key] = entity;
  entity->m_registry_key.set(key);
}

// The counterpart of withdraw_sf_key, with the same order: withdraw, assign the pointer, restore.
void MORVA_DDM_WRAPPER::restore_sf_key(MORVA_SRC_FILE* file) {
  void* key = src_file_key(file);
  m_Wrps.m_src_file_index[key] = file;
  file->m_registry_key.set(key);
}

//------------------------------------------------------------------------------
// Entities naming file wrappers
//------------------------------------------------------------------------------

void MORVA_DDM_WRAPPER::track_file_user(MORVA_ENTITY* entity, MORVA_SRC_FILE* before,
                                        MORVA_SRC_FILE* after) {
  // Covers both pointers being null, and keeps an entity from being listed twice for a file it
  // already names.
  if (before == after)
    return;
  auto& users = m_Wrps.m_file_users;
  // The new entry is made before the old one is removed. If this allocation throws, the entity is
  // still listed under `before`, which is also what its m_file still says.
  if (after)
    users[after].push_back(entity);
  if (!before)
    return;
  auto entry = users.find(before);
  if (entry == users.end())
    return;
  std::vector<MORVA_ENTITY*>& list = entry->second;
  // An entity stands at most once in a file's list, so removing the first match is enough.
  auto found = std::find(list.begin(), list.end(), entity);
  if (found != list.end())
    list.erase(found);
  // A file without users keeps no entry, so the table does not fill up with empty lists.
  if (list.empty())
    users.erase(entry);
}

// Called while a file wrapper is being destroyed. The entities survive and merely lose the cached
// pointer; their next get_file asks the back end again.
void MORVA_DDM_WRAPPER::forget_file(MORVA_SRC_FILE* file) {
  auto& users = m_Wrps.m_file_users;
  auto entry = users.find(file);
  if (entry == users.end())
    return;
  // Sets m_file directly: going through use_file would erase from the very list this loop is
  // walking.
  for (MORVA_ENTITY* entity : entry->second)
    entity->m_file = nullptr;
  users.erase(entry);
}

//------------------------------------------------------------------------------
// MORVA_ENTITY and MORVA_SRC_FILE
//------------------------------------------------------------------------------

MORVA_ENTITY::MORVA_ENTITY(const MORVA_ENTITY& other) {
  // A plain copy of m_file would leave the new entity out of the file's user list, and its pointer
  // would dangle once the file wrapper is deleted. The registry key is not copied either, because
  // it describes the enrolment of one particular wrapper.
  use_file(other.m_file);
}

MORVA_ENTITY& MORVA_ENTITY::operator=(const MORVA_ENTITY& other) {
  // Moves this entity from the old file's user list to the new one; the registry key stays
  // untouched. Assigning an entity to itself changes nothing, as both files are then equal.
  use_file(other.m_file);
  return *this;
}

// Takes the entity off its file's user list, so that forget_file does not later write to a
// destroyed object. An exception leaving a destructor would end the program, hence the catch.
MORVA_ENTITY::~MORVA_ENTITY() {
  try {
    use_file(nullptr);
  } catch (...) {
  }
}

// The one way for an entity to change its file: it keeps m_file and the user table in step.
// Tracking comes first because it can throw, and m_file then still agrees with the table.
void MORVA_ENTITY::use_file(MORVA_SRC_FILE* file) {
  MORVA_DDM_WRAPPER::track_file_user(this, m_file, file);
  m_file = file;
}

// Runs after the derived destructor has withdrawn the wrapper from the registry, and clears m_file
// in the entities that name it.
MORVA_SRC_FILE::~MORVA_SRC_FILE() {
  MORVA_DDM_WRAPPER::forget_file(this);
}

//------------------------------------------------------------------------------
// MORVA_HDB_ENTITY
//------------------------------------------------------------------------------

MORVA_HDB_ENTITY::MORVA_HDB_ENTITY(HDB_ENTITY* entity) : m_hdb_entity(entity) {
  MORVA_DDM_WRAPPER::register_ent_wrp(this);
}

// Withdraws here and not in the base destructor. During cleanup the call returns at once, as the
// registry is already deleting this wrapper.
MORVA_HDB_ENTITY::~MORVA_HDB_ENTITY() {
  try {
    MORVA_DDM_WRAPPER::unregister_ent_wrp(this);
  } catch (...) {
  }
}

// Makes the wrapper stand for the other's object and file while keeping its own enrolment. Between
// withdrawing and restoring, a lookup does not find it.
MORVA_HDB_ENTITY& MORVA_HDB_ENTITY::operator=(const MORVA_HDB_ENTITY& other) {
  if (this == &other)
    return *this;
  // An index entry left under the old object would outlive this wrapper.
  bool enrolled = MORVA_DDM_WRAPPER::withdraw_ent_key(this);
  MORVA_ENTITY::operator=(other);
  m_hdb_entity = other.m_hdb_entity;
  // A wrapper that was not enrolled before the assignment stays out of the index.
  if (enrolled)
    MORVA_DDM_WRAPPER::restore_ent_key(this);
  return *this;
}

// Changes the back-end entity first and the cached wrapper second, so that get_file afterwards
// returns `file`. The wrapper must supply an HDB file: a null `file`, or one whose get_hdb_file
// gives null, fails the assertion.
void MORVA_HDB_ENTITY::set_source_file(MORVA_SRC_FILE* file) {
  HDB_SOURCE_FILE* hdb_f = file ? file->get_hdb_file() : nullptr;
  MORVA_DDM_ASSERT(hdb_f, "hdb_f");
  m_hdb_entity->set_file(hdb_f);
  use_file(file);
}

void MORVA_HDB_ENTITY::set_location(MSG_LOCATION_SCHEMA* location) {
  m_hdb_entity->set_location(location);
}

std::string MORVA_HDB_ENTITY::get_name() {
  return m_hdb_entity->get_name();
}

std::string MORVA_HDB_ENTITY::get_library() {
  std::string library;
  m_hdb_entity->get_library(library);
  return library;
}

// Wraps the entity's file on first use and returns the same wrapper until the file is changed or
// the wrapper deleted. The result belongs to the registry, not to the entity or the caller.
MORVA_SRC_FILE* MORVA_HDB_ENTITY::get_file() {
  if (m_file)
    return m_file;
  HDB_SOURCE_FILE* file = m_hdb_entity->get_file();
  // No file yet is not remembered: the next call asks the HDB entity again.
  if (!file)
    return nullptr;
  // The new wrapper enrols itself in its constructor, which hands it to the registry for deletion
  // at cleanup.
  use_file(new MORVA_HDB_SRC_FILE(file));
  return m_file;
}

HDB_DESIGN_UNIT::TYPE MORVA_HDB_ENTITY::get_type() {
  return m_hdb_entity->get_type();
}

const char* MORVA_HDB_ENTITY::get_type_string() {
  return m_hdb_entity->get_type_string();
}

MORVA_ELABORATOR* MORVA_HDB_ENTITY::get_elaborator() {
  return m_hdb_entity->get_elaborator();
}

//------------------------------------------------------------------------------
// MORVA_GTN_ENTITY
//------------------------------------------------------------------------------

MORVA_GTN_ENTITY::MORVA_GTN_ENTITY(GTN_ENTITY* entity) : m_gtn_entity(entity) {
  MORVA_DDM_WRAPPER::register_ent_wrp(this);
}

MORVA_GTN_ENTITY::~MORVA_GTN_ENTITY() {
  try {
    MORVA_DDM_WRAPPER::unregister_ent_wrp(this);
  } catch (...) {
  }
}

// Follows the same withdraw, assign, restore order as the HDB wrapper, and also takes over the
// elaborator pointer.
MORVA_GTN_ENTITY& MORVA_GTN_ENTITY::operator=(const MORVA_GTN_ENTITY& other) {
  if (this == &other)
    return *this;
  bool enrolled = MORVA_DDM_WRAPPER::withdraw_ent_key(this);
  MORVA_ENTITY::operator=(other);
  m_gtn_entity = other.m_gtn_entity;
  m_elaborator = other.m_elaborator;
  if (enrolled)
    MORVA_DDM_WRAPPER::restore_ent_key(this);
  return *this;
}

// The GTN counterpart of the HDB version: the file wrapper must supply a GTN file, and one that
// gives null fails the assertion.
void MORVA_GTN_ENTITY::set_source_file(MORVA_SRC_FILE* file) {
  GTN_SOURCE_FILE* gtn_f = file ? file->get_gtn_file() : nullptr;
  MORVA_DDM_ASSERT(gtn_f, "gtn_f");
  m_gtn_entity->set_source_file(gtn_f);
  use_file(file);
}

// The location is ignored: nothing is passed on to the GTN entity.
void MORVA_GTN_ENTITY::set_location(MSG_LOCATION_SCHEMA*) {}

std::string MORVA_GTN_ENTITY::get_name() {
  return m_gtn_entity->get_name();
}

std::string MORVA_GTN_ENTITY::get_library() {
  return m_gtn_entity->get_library();
}

MORVA_SRC_FILE* MORVA_GTN_ENTITY::get_file() {
  if (m_file)
    return m_file;
  GTN_SOURCE_FILE* file = m_gtn_entity->get_gtn_source_file();
  if (!file)
    return nullptr;
  use_file(new MORVA_GTN_SRC_FILE(file));
  return m_file;
}

HDB_DESIGN_UNIT::TYPE MORVA_GTN_ENTITY::get_type() {
  // Keeps the low byte and reads it as the HDB enumeration, so callers compare types the same way
  // for both back ends. A value of 0x0203 would give 0x03.
  return static_cast<HDB_DESIGN_UNIT::TYPE>(m_gtn_entity->get_type() & 0xFF);
}

const char* MORVA_GTN_ENTITY::get_type_string() {
  return GTN_ENTITY::get_entity_type_user_name(m_gtn_entity->get_gtn_entity_type());
}

//------------------------------------------------------------------------------
// MORVA_HDB_SRC_FILE
//------------------------------------------------------------------------------

MORVA_HDB_SRC_FILE::MORVA_HDB_SRC_FILE(HDB_SOURCE_FILE* file) : m_hdb_file(file) {
  MORVA_DDM_WRAPPER::register_sf_wrp(this);
}

MORVA_HDB_SRC_FILE::~MORVA_HDB_SRC_FILE() {
  try {
    MORVA_DDM_WRAPPER::unregister_sf_wrp(this);
  } catch (...) {
  }
}

MORVA_HDB_SRC_FILE& MORVA_HDB_SRC_FILE::operator=(const MORVA_HDB_SRC_FILE& other) {
  if (this == &other)
    return *this;
  bool enrolled = MORVA_DDM_WRAPPER::withdraw_sf_key(this);
  MORVA_SRC_FILE::operator=(other);
  m_hdb_file = other.m_hdb_file;
  if (enrolled)
    MORVA_DDM_WRAPPER::restore_sf_key(this);
  return *this;
}

// Returns false and leaves `out` as it was when the file has no such argument. `text` starts as an
// empty string so that it is a valid source for the copy.
bool MORVA_HDB_SRC_FILE::get_argument_value(ACF_ARGUMENT_TYPE_ENUM kind, std::string& out) {
  const char* text = "";
  bool found = m_hdb_file->get_argument_value(kind, &text);
  if (found)
    out = text;
  return found;
}

bool MORVA_HDB_SRC_FILE::add_argument(ACF_ARGUMENT_TYPE_ENUM kind, const std::string& value) {
  return m_hdb_file->add_argument(kind, value.c_str());
}

bool MORVA_HDB_SRC_FILE::get_fullpath(std::string* out) {
  return m_hdb_file->get_fullpath(out);
}

std::string MORVA_HDB_SRC_FILE::get_filename() {
  return m_hdb_file->get_filename();
}

std::string MORVA_HDB_SRC_FILE::get_unmodified_filename() {
  return m_hdb_file->get_unmodified_filename();
}

int MORVA_HDB_SRC_FILE::get_type() {
  return m_hdb_file->get_type();
}

std::string MORVA_HDB_SRC_FILE::get_library() {
  const char* library = m_hdb_file->get_library();
  // A std::string must not be built from a null pointer, so a file without a library gives an
  // empty name.
  return library ? library : "";
}

FIO_FILE_TYPE MORVA_HDB_SRC_FILE::get_fio_type() {
  return m_hdb_file->get_fio_type();
}

FIO_FILE_TYPE MORVA_HDB_SRC_FILE::get_fio_user_type() {
  return m_hdb_file->get_fio_user_type();
}

MORVA_SRC_FILE_FLAGS MORVA_HDB_SRC_FILE::get_flag() {
  return m_hdb_file->get_flag();
}

int MORVA_HDB_SRC_FILE::get_analyze_order() {
  return m_hdb_file->get_analyze_order();
}

void MORVA_HDB_SRC_FILE::get_md5_digest(std::string* out) {
  m_hdb_file->get_md5_digest(out);
}

std::string MORVA_HDB_SRC_FILE::get_include_files() {
  return m_hdb_file->get_include_files();
}

bool MORVA_HDB_SRC_FILE::test_flag(unsigned char flag) {
  return m_hdb_file->test_flag(flag);
}

void MORVA_HDB_SRC_FILE::clear_flag(unsigned char flag) {
  m_hdb_file->clear_flag(flag);
}

void MORVA_HDB_SRC_FILE::adopt_flags(const MORVA_SRC_FILE* other) {
  // The cast gives null for a null `other` and for a wrapper of the GTN back end, so the assertion
  // covers both: flags are adopted only between files of the same back end.
  const auto* hdb_other = dynamic_cast<const MORVA_HDB_SRC_FILE*>(other);
  MORVA_DDM_ASSERT(hdb_other && hdb_other->m_hdb_file,
                   "Invalid other HDB_SRC_FILE object to adopt flags!");
  m_hdb_file->adopt_flag(hdb_other->m_hdb_file);
}

void MORVA_HDB_SRC_FILE::set_library(const char* library) {
  m_hdb_file->set_library(library);
}

void MORVA_HDB_SRC_FILE::set_flag(unsigned char flag) {
  m_hdb_file->set_flag(flag);
}

void MORVA_HDB_SRC_FILE::set_ipcp_core_id(const unsigned& id) {
  m_hdb_file->set_ipcp_core_id(id);
}

void MORVA_HDB_SRC_FILE::set_ipcp_source_core_ids(const std::vector<unsigned>& ids) {
  m_hdb_file->set_ipcp_source_core_ids(ids);
}

void MORVA_HDB_SRC_FILE::set_fio_user_type(FIO_FILE_TYPE type) {
  m_hdb_file->set_fio_user_type(type);
}

void MORVA_HDB_SRC_FILE::set_analyze_order(int order) {
  m_hdb_file->set_analyze_order(order);
}

bool MORVA_HDB_SRC_FILE::is_compiler_file() {
  return m_hdb_file->test_flag(HDB_SOURCE_FILE::FLAG_COMPILER_LIBRARY_FILE) ||
         m_hdb_file->test_flag(HDB_SOURCE_FILE::FLAG_COMPILER_FILE);
}

bool MORVA_HDB_SRC_FILE::is_ip_generated_file() {
  return m_hdb_file->test_flag(HDB_SOURCE_FILE::FLAG_IP_GENERATED);
}

bool MORVA_HDB_SRC_FILE::is_encrypted_file() {
  return m_hdb_file->test_flag(HDB_SOURCE_FILE::FLAG_ENCRYPTED) ||
         m_hdb_file->test_flag(HDB_SOURCE_FILE::FLAG_ENCRYPTED_IP);
}

void MORVA_HDB_SRC_FILE::set_include_files(const std::string& files) {
  m_hdb_file->set_include_files(files);
}

//------------------------------------------------------------------------------
// MORVA_GTN_SRC_FILE
//------------------------------------------------------------------------------

MORVA_GTN_SRC_FILE::MORVA_GTN_SRC_FILE(GTN_SOURCE_FILE* file) : m_gtn_file(file) {
  MORVA_DDM_WRAPPER::register_sf_wrp(this);
}

MORVA_GTN_SRC_FILE::~MORVA_GTN_SRC_FILE() {
  try {
    MORVA_DDM_WRAPPER::unregister_sf_wrp(this);
  } catch (...) {
  }
}

MORVA_GTN_SRC_FILE& MORVA_GTN_SRC_FILE::operator=(const MORVA_GTN_SRC_FILE& other) {
  if (this == &other)
    return *this;
  bool enrolled = MORVA_DDM_WRAPPER::withdraw_sf_key(this);
  MORVA_SRC_FILE::operator=(other);
  m_gtn_file = other.m_gtn_file;
  if (enrolled)
    MORVA_DDM_WRAPPER::restore_sf_key(this);
  return *this;
}

// Has the same contract as the HDB version: `out` is written only when the argument is found.
bool MORVA_GTN_SRC_FILE::get_argument_value(ACF_ARGUMENT_TYPE_ENUM kind, std::string& out) {
  boost::optional<std::string> value = m_gtn_file->find_string_argument_value(kind);
  if (!value)
    return false;
  out = *value;
  return true;
}

bool MORVA_GTN_SRC_FILE::add_argument(ACF_ARGUMENT_TYPE_ENUM kind, const std::string& value) {
  m_gtn_file->set_string_argument_value(kind, value);
  // Reports success unconditionally, since the setter's outcome is not looked at; the HDB version
  // passes on the answer of its back end.
  return true;
}

// The full name serves as the path, so this and get_filename give the same text. `out` may be null
// when only the answer matters. With an empty name the result is false, yet `out` is still
// overwritten with the empty string.
bool MORVA_GTN_SRC_FILE::get_fullpath(std::string* out) {
  std::string name = get_filename();
  if (out)
    *out = name;
  return !name.empty();
}

std::string MORVA_GTN_SRC_FILE::get_filename() {
  return m_gtn_file->get_full_name();
}

std::string MORVA_GTN_SRC_FILE::get_unmodified_filename() {
  return gen_get_relative_path_if_starts_with_project_dir(m_gtn_file->get_full_name());
}

int MORVA_GTN_SRC_FILE::get_type() {
  // The low byte is the FIO type; it is translated to the HDB numbering so that get_type means the
  // same for both kinds of wrapper.
  return HDB_SOURCE_FILE::fio_type_to_hdb_type(FIO_FILE_TYPE(m_gtn_file->get_type() & 0xFF));
}

std::string MORVA_GTN_SRC_FILE::get_library() {
  return m_gtn_file->get_library();
}

FIO_FILE_TYPE MORVA_GTN_SRC_FILE::get_fio_type() {
  return m_gtn_file->get_fio_file_type();
}

FIO_FILE_TYPE MORVA_GTN_SRC_FILE::get_fio_user_type() {
  return m_gtn_file->get_fio_user_file_type();
}

MORVA_SRC_FILE_FLAGS MORVA_GTN_SRC_FILE::get_flag() {
  // The GTN file returns its flags as a pair; the second member is the one converted to the common
  // flag type.
  return MORVA_SRC_FILE_FLAGS(m_gtn_file->get_flags().second);
}

int MORVA_GTN_SRC_FILE::get_analyze_order() {
  return m_gtn_file->get_analyze_order();
}

void MORVA_GTN_SRC_FILE::get_md5_digest(std::string* out) {
  // With a null `out` or no wrapped file nothing is written, so the caller's string keeps its old
  // content.
  if (out && m_gtn_file)
    *out = m_gtn_file->get_checksum();
}

std::string MORVA_GTN_SRC_FILE::get_include_files() {
  return m_gtn_file->get_include_files();
}

bool MORVA_GTN_SRC_FILE::test_flag(unsigned char flag) {
  return m_gtn_file->test_flag(flag);
}

void MORVA_GTN_SRC_FILE::clear_flag(unsigned char flag) {
  m_gtn_file->clear_flag(flag);
}

void MORVA_GTN_SRC_FILE::adopt_flags(const MORVA_SRC_FILE* other) {
  // As in the HDB version, a null pointer or a wrapper of the other back end ends in a null cast
  // and fails the assertion.
  const auto* gtn_other = dynamic_cast<const MORVA_GTN_SRC_FILE*>(other);
  MORVA_DDM_ASSERT(gtn_other && gtn_other->m_gtn_file,
                   "Invalid other GTN_SOURCE_FILE object to adopt flags!");
  m_gtn_file->adopt_flags(gtn_other->m_gtn_file);
}

void MORVA_GTN_SRC_FILE::set_flag(unsigned char flag) {
  m_gtn_file->set_flag(flag);
}

void MORVA_GTN_SRC_FILE::set_ipcp_core_id(const unsigned& id) {
  m_gtn_file->set_ipcp_core_id(id);
}

void MORVA_GTN_SRC_FILE::set_ipcp_source_core_ids(const std::vector<unsigned>& ids) {
  m_gtn_file->set_ipcp_source_core_ids(ids);
}

void MORVA_GTN_SRC_FILE::set_fio_user_type(FIO_FILE_TYPE type) {
  m_gtn_file->set_fio_user_file_type(type);
}

void MORVA_GTN_SRC_FILE::set_analyze_order(int order) {
  m_gtn_file->set_analyze_order(order);
}

bool MORVA_GTN_SRC_FILE::is_compiler_file() {
  // The flag constants come from HDB_SOURCE_FILE although the file is a GTN one: both back ends
  // are queried with the same flag values. Either flag is enough.
  return m_gtn_file->test_flag(HDB_SOURCE_FILE::FLAG_COMPILER_LIBRARY_FILE) ||
         m_gtn_file->test_flag(HDB_SOURCE_FILE::FLAG_COMPILER_FILE);
}

bool MORVA_GTN_SRC_FILE::is_ip_generated_file() {
  return m_gtn_file->test_flag(HDB_SOURCE_FILE::FLAG_IP_GENERATED);
}

bool MORVA_GTN_SRC_FILE::is_encrypted_file() {
  return m_gtn_file->test_flag(HDB_SOURCE_FILE::FLAG_ENCRYPTED) ||
         m_gtn_file->test_flag(HDB_SOURCE_FILE::FLAG_ENCRYPTED_IP);
}

void MORVA_GTN_SRC_FILE::set_include_files(const std::string& files) {
  m_gtn_file->set_include_files(files);
}
