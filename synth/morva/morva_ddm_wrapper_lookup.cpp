// The facade's flows, design binding, close subscription and lookups, and the service
// singleton of the SAS flow.
#include "morva_ddm_wrapper_internal.h"

#include "gen/gen_file.h"
#include "gen/gen_string.h"
#include "gtn/gtn_managers.h"
#include "kcu/kcu_facade_util.h"
#include "morva_utility.h"

#include <boost/range/adaptor/transformed.hpp>
#include <boost/range/any_range.hpp>

#include <set>

// Answers lookups of design entities and source files in either of two flows and hands the results
// back as wrappers that hide which flow is in force. Most methods first ask which flow applies,
// then go to the GTN managers with the current database, or to an HDB namespace. Raw objects found
// that way mostly pass through the small wrapper functions below, which reuse an enrolled wrapper
// before making a new one. The database comes from the service in the SAS flow and from the bound
// design otherwise. Once init has connected the closing handler, a closing database drops the
// wrappers and is taken away from the service.
MORVA_UNIT_REGISTRATION()

namespace {
/// A forward range over wrappers, whichever back end and walk produce them.
template <typename W>
using WRAPPER_RANGE = boost::any_range<W*, boost::forward_traversal_tag, W*, std::ptrdiff_t>;

/// The compiler facade's current namespace, or null when there is no facade.
HDB_NAMESPACE* current_namespace() {
  CMP_FACADE* facade = KCU_FACADE_UTIL::get_instance()->get_facade();
  return facade ? facade->get_current_namespace() : nullptr;
}

// Going through the enrolment first means that asking twice for the same entity gives the same
// wrapper. The ranges below depend on this, because a transformed range calls its function again
// whenever an element is read again.
MORVA_ENTITY* gtn_entity_wrapper(DDM_ENTITY* entity) {
  return morva_find_or_create_entity<MORVA_GTN_ENTITY>(gtn_entity_of(entity));
}

MORVA_ENTITY* hdb_entity_wrapper(HDB_ENTITY* entity) {
  return morva_find_or_create_entity<MORVA_HDB_ENTITY>(entity);
}

MORVA_SRC_FILE* gtn_file_wrapper(DDM_SOURCE_FILE* file) {
  return morva_find_or_create_src_file<MORVA_GTN_SRC_FILE>(gtn_source_file_of(file));
}

MORVA_SRC_FILE* hdb_file_wrapper(HDB_SOURCE_FILE* file) {
  return morva_find_or_create_src_file<MORVA_HDB_SRC_FILE>(file);
}

/// The entity wrappers of the flow in force, made on demand. `unique_holder` keeps the
/// unique set alive while the range is walked.
WRAPPER_RANGE<MORVA_ENTITY> entity_wrappers(HDB_NAMESPACE* ns, bool unique,
                                            GTN_ENTITY_MANAGER::UNIQUE_SET& unique_holder) {
  using boost::adaptors::transformed;
  // The two back ends have different iterator types, and so do the unique and the plain walk. The
  // type-erased return type lets every branch return its own range.
  if (MORVA_DDM_WRAPPER::is_ddm_flow()) {
    GTN_ENTITY_MANAGER& manager = GTN_ENTITY_MANAGER::get();
    DDM_DB* db = MORVA_DDM_WRAPPER::get_ddm_db();
    if (unique) {
      // The range returned here refers to the set and does not own it, so the set is stored in the
      // caller's variable. A local set would be destroyed on return and leave the range dangling.
      unique_holder = manager.get_unique_entities(db);
      return unique_holder |
             transformed([](GTN_ENTITY* entity) { return gtn_entity_wrapper(entity); });
    }
    return manager.iter_entities(db) | transformed(&gtn_entity_wrapper);
  }
  // Without a namespace the HDB walk is empty rather than an error. `unique` plays no part in this
  // flow: the namespace's own sequence is walked as it is.
  if (!ns)
    return WRAPPER_RANGE<MORVA_ENTITY>();
  return boost::make_iterator_range(ns->begin_entity(), ns->end_entity()) |
         transformed(&hdb_entity_wrapper);
}

/// The source-file wrappers of the flow in force, made on demand.
WRAPPER_RANGE<MORVA_SRC_FILE> src_file_wrappers(HDB_NAMESPACE* ns, bool unique,
                                                std::vector<GTN_SOURCE_FILE*>& unique_holder) {
  using boost::adaptors::transformed;
  if (MORVA_DDM_WRAPPER::is_ddm_flow()) {
    // This test comes before get_ddm_db, whose assertion reports an internal error when the bound
    // design has no database. A walk over source files simply finds nothing in that case.
    if (!MORVA_DDM_WRAPPER::get_dms_design().ddm_db_available())
      return WRAPPER_RANGE<MORVA_SRC_FILE>();
    GTN_SOURCE_FILE_MANAGER& manager = GTN_SOURCE_FILE_MANAGER::get();
    DDM_DB* db = MORVA_DDM_WRAPPER::get_ddm_db();
    if (unique) {
      // As with entities, the vector belongs to the caller because the returned range only refers
      // to it.
      unique_holder = manager.get_unique_source_files(db);
      return unique_holder |
             transformed([](GTN_SOURCE_FILE* file) { return gtn_file_wrapper(file); });
    }
    return manager.iter_source_files(db) | transformed(&gtn_file_wrapper);
  }
  if (!ns)
    return WRAPPER_RANGE<MORVA_SRC_FILE>();
  return boost::make_iterator_range(ns->begin_source_file(), ns->end_source_file()) |
         transformed(&hdb_file_wrapper);
}

/// One try of source_file_exists in the DDM flow with library text `library`; the located
/// path is searched at most once per call.
GTN_SOURCE_FILE* find_ddm_source_file(DDM_DB* db, const std::string& file,
                                      const std::string& library,
                                      boost::optional<FIO_PATH>& located) {
  GTN_SOURCE_FILE_MANAGER& manager = GTN_SOURCE_FILE_MANAGER::get();
  // The name is tried exactly as given first, so a file that is registered under that spelling is
  // found without searching the disk.
  if (GTN_SOURCE_FILE* found = manager.find(db, file, library, "", true))
    return found;
  // `located` belongs to the caller and is filled on the first miss. When source_file_exists tries
  // again without a library, the path found earlier is used and gen_find_file does not run a
  // second time.
  if (!located)
    located = FIO_PATH(gen_find_file(file));
  // If the search gives back the same text, a second lookup would repeat the one that has just
  // failed.
  if (located->fullpath() == file)
    return nullptr;
  return manager.find(db, located->fullpath(), library, "", true);
}
} // namespace

//------------------------------------------------------------------------------
// Flows, design and close subscription
//------------------------------------------------------------------------------

DDM_DB* MORVA_DDM_WRAPPER::get_ddm_db() {
  // The service takes precedence over the bound design while the SAS flow is on. The result can be
  // null here, so callers in this flow must cope with a missing database.
  if (m_sas_flow) {
    // The SAS flow switched on without a service has no database yet.
    MORVA_SYNTH_AS_SERVICE* service = MORVA_SYNTH_AS_SERVICE::get();
    return service ? service->get_ddm_db() : nullptr;
  }
  DMS_DESIGN_HANDLE dms_design = m_dms_design;
  MORVA_DDM_ASSERT(dms_design.ddm_db_available(), "dms_design.ddm_db_available()");
  return dms_design.get_ddm_db();
}

// The wrappers are dropped whichever database is closing, while the service loses its pointer only
// if it holds that same database. The test for a null handle database keeps a service without a
// database from counting as a match.
void MORVA_DDM_WRAPPER::on_ddm_db_closing(const DMS_DDM_HANDLE& handle) {
  cleanup_wrappers();
  // The service must not keep a pointer to a database that is going away.
  MORVA_SYNTH_AS_SERVICE* service = MORVA_SYNTH_AS_SERVICE::get();
  if (service && handle.get_ddm_db() && service->get_ddm_db() == handle.get_ddm_db())
    service->set_ddm_db(nullptr);
}

void MORVA_DDM_WRAPPER::init() {
  // The handler is placed at the back so that it runs after the slots already connected, which can
  // still use the wrappers. Each call of init adds another connection.
  m_obs_connections.emplace_back(
      DMS_MANAGER::get().ddm_db_closing().connect(&on_ddm_db_closing, boost::signals2::at_back));
}

void MORVA_DDM_WRAPPER::clear_gtn_asgn_cache() {
  MORVA_DDM_ASSERT(is_ddm_flow(), "MORVA_DDM_WRAPPER::is_ddm_flow()");
  GTN_ASGN_MANAGER::get().clear();
}

//------------------------------------------------------------------------------
// Lookups
//------------------------------------------------------------------------------

MORVA_ENTITY* MORVA_DDM_WRAPPER::get_morva_entity(const DDM_MODULE* module) {
  // A null module and a module without an entity both give null, so the wrapper functions are not
  // handed a null pointer.
  DDM_ENTITY* entity = module ? module->get_entity() : nullptr;
  return entity ? gtn_entity_wrapper(entity) : nullptr;
}

MORVA_SRC_FILE* MORVA_DDM_WRAPPER::get_morva_source_file(DDM_MODULE* module) {
  DDM_SOURCE_FILE* file = module ? module->get_source_file() : nullptr;
  return file ? gtn_file_wrapper(file) : nullptr;
}

MORVA_DDM_WRAPPER::ENTITY_SET MORVA_DDM_WRAPPER::get_all_entities(HDB_NAMESPACE* ns, bool unique) {
  ENTITY_SET entities;
  // Declared before the loop and outside it, since the range made in the loop header may refer to
  // this set until the last step.
  GTN_ENTITY_MANAGER::UNIQUE_SET unique_holder;
  for (MORVA_ENTITY* entity : entity_wrappers(ns, unique, unique_holder)) {
    // An entity without source file cannot come from the settings file: keep it.
    MORVA_SRC_FILE* file = entity->get_file();
    if (file && is_ksf_file(file->get_filename()))
      continue;
    entities.push_back(entity);
  }
  return entities;
}

// Files for which is_ksf_file holds are left out, in line with get_all_entities. No null test is
// needed on the wrapper, because the find-or-create functions return either an enrolled wrapper or
// a new one.
MORVA_DDM_WRAPPER::SRC_FILE_SET MORVA_DDM_WRAPPER::get_all_source_files(HDB_NAMESPACE* ns,
                                                                        bool unique) {
  SRC_FILE_SET files;
  // Must outlive the loop for the same reason as the unique set in get_all_entities.
  std::vector<GTN_SOURCE_FILE*> unique_holder;
  for (MORVA_SRC_FILE* file : src_file_wrappers(ns, unique, unique_holder))
    if (!is_ksf_file(file->get_filename()))
      files.push_back(file);
  return files;
}

MORVA_ENTITY* MORVA_DDM_WRAPPER::get_entity(const std::string& name, const std::string& library,
                                            bool case_sensitive) {
  // An empty library name is passed on as a null pointer, not as an empty text. The pointer stays
  // valid during the lookups because `library` is not changed here.
  const char* library_text = library.empty() ? nullptr : library.c_str();
  if (is_ddm_flow()) {
    GTN_ENTITY* entity = GTN_ENTITY_MANAGER::get().find_entity(get_ddm_db(), name, case_sensitive,
                                                               library_text, nullptr);
    return entity ? gtn_entity_wrapper(entity) : nullptr;
  }
  HDB_NAMESPACE* ns = current_namespace();
  if (!ns)
    return nullptr;
  std::vector<HDB_ENTITY*> candidates;
  // The exact spelling is tried first even when case does not matter. With both "Top" and "top"
  // present, a request for "top" therefore gets "top", and the looser search runs only when no
  // exact match exists.
  HDB_ENTITY* entity = ns->find_entity(name, true, library_text, &candidates);
  if (!entity && !case_sensitive)
    entity = ns->find_entity(name, false, library_text, &candidates);
  return entity ? hdb_entity_wrapper(entity) : nullptr;
}

MORVA_SRC_FILE* MORVA_DDM_WRAPPER::source_file_exists(HDB_NAMESPACE* ns, const std::string& file,
                                                      const char* library) {
  if (is_ddm_flow()) {
    DDM_DB* db = get_ddm_db();
    boost::optional<FIO_PATH> located;
    // With library "work" and file "a.vhd", the order is: "a.vhd" in "work", the located path in
    // "work", "a.vhd" with an empty library, and the located path with an empty library. The first
    // hit ends the search. A null library starts directly with the empty text and gets no second
    // round.
    GTN_SOURCE_FILE* found = find_ddm_source_file(db, file, library ? library : "", located);
    if (!found && library)
      found = find_ddm_source_file(db, file, "", located);
    return found ? gtn_file_wrapper(found) : nullptr;
  }
  if (!ns)
    return nullptr;
  // The HDB flow follows the same idea: the requested library first, then a search with no library
  // given. The disk is not searched here.
  HDB_SOURCE_FILE* found = ns->find_source_file(file, library, nullptr);
  if (!found)
    found = ns->find_source_file(file, nullptr, nullptr);
  return found ? hdb_file_wrapper(found) : nullptr;
}

MORVA_SRC_FILE* MORVA_DDM_WRAPPER::create_and_add_source_file(
    HDB_NAMESPACE* ns, const FIO_PATH& path, FIO_FILE_TYPE type, const std::string& text,
    const char* library, const char* extra, MORVA_SRC_FILE_FLAGS flags) {
  // In the DDM flow the file is keyed by full path, library and extra text; `ns` and `text` are
  // not used. Null library and extra become empty texts.
  if (is_ddm_flow()) {
    GTN_SOURCE_FILE* file = GTN_SOURCE_FILE_MANAGER::get().find_or_create(
        get_ddm_db(), type, path.fullpath(), library ? library : "", extra ? extra : "");
    // The SAS flow before its database is set has nowhere to create the file.
    if (!file)
      return nullptr;
    // find_or_create may return a file that existed before, so its earlier flags are replaced by
    // the ones given here.
    file->set_flags(flags);
    return new MORVA_GTN_SRC_FILE(file);
  }
  MORVA_DDM_ASSERT(ns, "ns");
  return new MORVA_HDB_SRC_FILE(ns->create_source_file(path, type, text, library, extra, flags));
}

MORVA_SRC_FILE* MORVA_DDM_WRAPPER::create_and_add_source_file(HDB_NAMESPACE* ns, const char* name,
                                                              HDB_SOURCE_FILE::TYPE type,
                                                              const char* library) {
  // This overload takes an HDB file type, which has to be converted for the GTN manager. As in the
  // overload above, the result is null if no file could be made.
  if (is_ddm_flow()) {
    GTN_SOURCE_FILE* file = GTN_SOURCE_FILE_MANAGER::get().find_or_create(
        get_ddm_db(), HDB_SOURCE_FILE::hdb_type_to_fio_type(type), name ? name : "",
        library ? library : "", "");
    return file ? new MORVA_GTN_SRC_FILE(file) : nullptr;
  }
  MORVA_DDM_ASSERT(ns, "ns");
  HDB_SOURCE_FILE* file = ns->create_source_file(name, type);
  // This form of create_source_file takes no library, so it is set afterwards, and a null library
  // leaves the new file's own setting alone.
  if (library)
    file->set_library(library);
  return new MORVA_HDB_SRC_FILE(file);
}

void MORVA_DDM_WRAPPER::get_secure_dependants(SNAW_NODE node, KTL_HASH_SET<MORVA_SRC_FILE*>& out) {
  // The flow is asked of CDB_SNAW here, since the node itself has to be read as a DDM module or as
  // an HDB instance name. Results are added to `out`; what it already holds stays.
  if (CDB_SNAW::is_ddm()) {
    GTN_SOURCE_FILE_DEPENDENCIES::FILE_SET files =
        GTN_SOURCE_FILE_DEPENDENCIES::get_secure_dependencies(CDB_SNAW::get_ddm_module(node),
                                                              false);
    // Room is made once for old and new entries together: with 3 entries in `out` and 5 files, it
    // grows to 8 before the inserts.
    out.grow(out.size() + files.size());
    for (GTN_SOURCE_FILE* file : files)
      out.insert(new MORVA_GTN_SRC_FILE(file));
    return;
  }
  HDB_INSTANCE_NAME* iname = CDB_SNAW::get_hdb_name(node);
  MORVA_DDM_ASSERT(iname, "iname");
  std::set<HDB_SOURCE_FILE*> files;
  iname->get_namespace()->get_file_dependencies()->get_secure_tree_dependents(iname, files,
                                                                              nullptr);
  out.grow(out.size() + files.size());
  for (HDB_SOURCE_FILE* file : files)
    out.insert(new MORVA_HDB_SRC_FILE(file));
}

HDB_SOURCE_COMPONENT* MORVA_DDM_WRAPPER::get_src_component_from_entity_name(const std::string& name,
                                                                            bool case_sensitive,
                                                                            HDB_NAMESPACE* ns) {
  // Components exist as HDB objects, so this lookup is for the HDB flow, and `ns` must not be
  // null.
  MORVA_DDM_ASSERT(!is_ddm_flow(), "!MORVA_DDM_WRAPPER::is_ddm_flow()");
  HDB_SOURCE_COMPONENT* component = ns->get_component(name, "");
  if (component || case_sensitive)
    return component;
  // The second try uses the name in lower case, so "TopMod" is looked up as "topmod". It is not a
  // general search without case: a component stored as "TOPMOD" would not match. The copy is
  // needed because the conversion works in place.
  std::string lower = name;
  gen_tolower(&lower[0]);
  return ns->get_component(lower, "");
}

void MORVA_DDM_WRAPPER::add_entity_location_to_msg(MSG_POST* msg, MORVA_ENTITY* entity) {
  // The wrapper yields an HDB entity or a GTN entity, and the HDB one is tried first. It carries a
  // ready location, whereas for a GTN entity one is built from its file and line.
  if (HDB_ENTITY* hdb_entity = entity->get_hdb_entity()) {
    // An entity whose location was never set has nothing to attach.
    MSG_LOCATION_SCHEMA* location = hdb_entity->get_location();
    if (location)
      msg->add_location(location->get_unmodified_source()->get_string(), location, "", "");
    return;
  }
  GTN_ENTITY* gtn_entity = entity->get_gtn_entity();
  MORVA_DDM_ASSERT(gtn_entity, "gtn_entity");
  DDM_SOURCE_FILE* file = gtn_entity->get_source_file();
  // An entity without a source file gets an empty path, so the message still receives a location
  // with the line number.
  FIO_PATH path(file ? file->get_full_name() : std::string());
  MSG_TEXT_LOCATION_SCHEMA location(path.fullpath().c_str(), gtn_entity->get_file_lineno(), 0);
  msg->add_location(path.fullpath().c_str(), &location, "", "");
}

//------------------------------------------------------------------------------
// MORVA_SYNTH_AS_SERVICE
//------------------------------------------------------------------------------

MORVA_SYNTH_AS_SERVICE* MORVA_SYNTH_AS_SERVICE::m_instance = nullptr;

void MORVA_SYNTH_AS_SERVICE::create() {
  // Assigning in place keeps the object's address, so pointers obtained earlier from get stay
  // valid across a second create.
  if (m_instance)
    *m_instance = MORVA_SYNTH_AS_SERVICE(); // a second create starts afresh in place
  else
    m_instance = new MORVA_SYNTH_AS_SERVICE();
  MORVA_DDM_WRAPPER::set_sas_flow(true);
}

// Null before the first create and after clear, which is why the callers above test the result.
MORVA_SYNTH_AS_SERVICE* MORVA_SYNTH_AS_SERVICE::get() {
  return m_instance;
}

// Ends the service and switches the SAS flow off, so that get_ddm_db goes back to the bound
// design. Pointers from get are invalid afterwards. Without a service nothing happens, and the
// flow setting stays as it was.
void MORVA_SYNTH_AS_SERVICE::clear() {
  if (!m_instance)
    return;
  delete m_instance;
  m_instance = nullptr;
  MORVA_DDM_WRAPPER::set_sas_flow(false);
}
