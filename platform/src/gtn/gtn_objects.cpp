// Generic-netlist entities, files, statements and their managers.
#include "gtn/gtn_managers.h"

#include "gen/gen_text_util.h"

#include <strings.h>

namespace {
// Looks up, creates, orders and prints netlist entities, source files and constraint statements.
// Lookups search a database first and then its leaf databases depth first, so an object in the
// parent hides a matching one below it. The managers are process-wide singletons that take the
// database as an argument, and creation is passed on to that database.
std::string last_component(const std::string& path) {
  std::size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// A null or empty wanted library accepts any library; otherwise the comparison is exact, including
// case.
bool library_matches(const std::string& library, const char* wanted) {
  return !wanted || !*wanted || library == wanted;
}

/// The first object that `find` gives in `db` or, depth first, in its leaf databases.
template <typename OBJ, typename FIND>
OBJ* find_in_tree(const DDM_DB* db, const FIND& find) {
  if (!db)
    return nullptr;
  // Returning here stops the search, so leaves are visited only when this database has no match.
  if (OBJ* found = find(db))
    return found;
  for (const DDM_DB* leaf : db->get_leaf_dbs())
    if (OBJ* found = find_in_tree<OBJ>(leaf, find))
      return found;
  return nullptr;
}
} // namespace

//------------------------------------------------------------------------------
// Objects
//------------------------------------------------------------------------------

const char* GTN_ENTITY::get_entity_type_user_name(GTN_ENTITY_TYPE type) {
  switch (type) {
  case GTN_ENTITY_TYPE_VHDL:
    return "VHDL entity";
  case GTN_ENTITY_TYPE_VERILOG:
    return "Verilog module";
  case GTN_ENTITY_TYPE_SYSTEMVERILOG:
    return "SystemVerilog module";
  case GTN_ENTITY_TYPE_BLACK_BOX:
    return "black box";
  default:
    return "design entity";
  }
}

GTN_SOURCE_FILE* GTN_ENTITY::get_gtn_source_file() const {
  // The conversion is made only when the entity has a source file; otherwise the result is null.
  return get_source_file() ? gtn_source_file_of(get_source_file()) : nullptr;
}

boost::optional<std::string>
GTN_SOURCE_FILE::find_string_argument_value(ACF_ARGUMENT_TYPE_ENUM kind) const {
  auto found = m_arguments.find(kind);
  if (found == m_arguments.end())
    return boost::none;
  return found->second;
}

boost::optional<DDM_CONSTRAINT_ARG&> GTN_CONSTRAINT_STMT::get_arg(const std::string& name) const {
  // The optional refers to the statement's own argument, not to a copy, so changes through it
  // reach the statement.
  if (DDM_CONSTRAINT_ARG* arg = find_arg(name))
    return *arg;
  return boost::none;
}

std::string GTN_CONSTRAINT_STMT::to_string() const {
  std::string text = get_command();
  for (const DDM_CONSTRAINT_ARG* arg : get_args()) {
    const std::string& value = arg->get_value_as_string();
    text += " " + arg->get_name() + " ";
    // Braces keep a value with spaces, or an empty one, together as one word: "a b" prints as {a
    // b} and "" as {}, while "ON" stays bare.
    text += value.find(' ') == std::string::npos && !value.empty() ? value : "{" + value + "}";
  }
  for (const auto& property : get_properties())
    text += " {" + property.first + "=" + property.second.get_string() + "}";
  return text;
}

//------------------------------------------------------------------------------
// Orders
//------------------------------------------------------------------------------

bool GTN_ENTITY_UNIQUE_LESS::operator()(const GTN_ENTITY* a, const GTN_ENTITY* b) const {
  // Names are compared without case, libraries with it. "Top" and "TOP" in the same library are
  // therefore equivalent, while the same name in two libraries stays distinct.
  int by_name = strcasecmp(a->get_name().c_str(), b->get_name().c_str());
  if (by_name != 0)
    return by_name < 0;
  return a->get_library() < b->get_library();
}

bool GTN_SOURCE_FILE_LESS::operator()(const GTN_SOURCE_FILE* a, const GTN_SOURCE_FILE* b) const {
  if (a->get_full_name() != b->get_full_name())
    return a->get_full_name() < b->get_full_name();
  if (a->get_library() != b->get_library())
    return a->get_library() < b->get_library();
  // The address breaks the tie, so two different files with equal name and library are never
  // equivalent. Their relative order can vary between runs.
  return std::less<const GTN_SOURCE_FILE*>()(a, b);
}

//------------------------------------------------------------------------------
// GTN_ENTITY_MANAGER
//------------------------------------------------------------------------------

GTN_ENTITY_MANAGER& GTN_ENTITY_MANAGER::get() {
  static GTN_ENTITY_MANAGER instance;
  return instance;
}

boost::iterator_range<DDM_DB_HIER_ENTITY_ITER>
GTN_ENTITY_MANAGER::iter_entities(const DDM_DB* db) const {
  return ddm_hier_entities(db);
}

GTN_ENTITY_MANAGER::UNIQUE_SET GTN_ENTITY_MANAGER::get_unique_entities(const DDM_DB* db) const {
  UNIQUE_SET unique;
  for (DDM_ENTITY* entity : ddm_hier_entities(db))
    unique.insert(gtn_entity_of(entity));
  return unique;
}

// Finds the first visible entity of that name, in the given library if one is named. The unnamed
// last parameter is not used.
GTN_ENTITY* GTN_ENTITY_MANAGER::find_entity(const DDM_DB* db, const std::string& name,
                                            bool case_sensitive, const char* library,
                                            std::vector<GTN_ENTITY*>*) const {
  // Lowered once here, outside the lambda, because the lambda runs again for each database
  // visited.
  std::string lc_name = case_sensitive ? std::string() : gen_ascii_lower_copy(name);
  return find_in_tree<GTN_ENTITY>(db, [&](const DDM_DB* each) -> GTN_ENTITY* {
    const auto& matches =
        case_sensitive ? each->find_entities(name) : each->find_entities_lc(lc_name);
    // When a database holds only hidden entities or ones from other libraries, the lambda yields
    // null and the search goes on into the leaves.
    for (DDM_ENTITY* entity : matches)
      if (!entity->is_hidden() && library_matches(entity->get_library(), library))
        return gtn_entity_of(entity);
    return nullptr;
  });
}

//------------------------------------------------------------------------------
// GTN_SOURCE_FILE_MANAGER
//------------------------------------------------------------------------------

GTN_SOURCE_FILE_MANAGER& GTN_SOURCE_FILE_MANAGER::get() {
  static GTN_SOURCE_FILE_MANAGER instance;
  return instance;
}

boost::iterator_range<DDM_DB_HIER_SOURCE_FILE_ITER>
GTN_SOURCE_FILE_MANAGER::iter_source_files(const DDM_DB* db) const {
  return ddm_hier_source_files(db);
}

std::vector<GTN_SOURCE_FILE*>
GTN_SOURCE_FILE_MANAGER::get_unique_source_files(const DDM_DB* db) const {
  std::vector<GTN_SOURCE_FILE*> unique;
  std::set<std::pair<std::string, std::string>> seen;
  // Files count as the same when full name and library agree; the extra text is ignored. The first
  // one met is kept, so the result follows hierarchy order.
  for (DDM_SOURCE_FILE* file : ddm_hier_source_files(db))
    if (seen.insert({file->get_full_name(), file->get_library()}).second)
      unique.push_back(gtn_source_file_of(file));
  return unique;
}

GTN_SOURCE_FILE* GTN_SOURCE_FILE_MANAGER::find(const DDM_DB* db, const std::string& file,
                                               const std::string& library, const std::string& extra,
                                               bool exact) const {
  ++m_find_calls;
  // Both filters are optional: an empty library or an empty extra accepts every candidate.
  auto matches = [&](const DDM_SOURCE_FILE* candidate) {
    return library_matches(candidate->get_library(), library.c_str()) &&
           (extra.empty() || candidate->get_extra() == extra);
  };
  // The first pass covers the whole tree before the fallback starts, so a match by the given name
  // in a leaf wins over a last-component match in the root.
  GTN_SOURCE_FILE* found = find_in_tree<GTN_SOURCE_FILE>(db, [&](const DDM_DB* each) {
    for (DDM_SOURCE_FILE* candidate : each->find_source_files(file))
      if (matches(candidate))
        return gtn_source_file_of(candidate);
    return static_cast<GTN_SOURCE_FILE*>(nullptr);
  });
  if (found || exact)
    return found;
  return find_in_tree<GTN_SOURCE_FILE>(db, [&](const DDM_DB* each) {
    for (DDM_SOURCE_FILE* candidate : each->get_source_files())
      if (last_component(candidate->get_full_name()) == file && matches(candidate))
        return gtn_source_file_of(candidate);
    return static_cast<GTN_SOURCE_FILE*>(nullptr);
  });
}

GTN_SOURCE_FILE* GTN_SOURCE_FILE_MANAGER::find_or_create(DDM_DB* db, FIO_FILE_TYPE type,
                                                         const std::string& path,
                                                         const std::string& library,
                                                         const std::string& extra) {
  if (!db)
    return nullptr;
  // Stricter than find(): an empty library or extra matches only an empty one, and the leaves are
  // not searched. The type is not compared, so an existing file may come back with a different
  // type from the one asked for.
  for (DDM_SOURCE_FILE* candidate : db->find_source_files(path))
    if (candidate->get_library() == library && candidate->get_extra() == extra)
      return gtn_source_file_of(candidate);
  return db->create_source_file(type, path, library, extra);
}

//------------------------------------------------------------------------------
// GTN_CONSTRAINT_STMT_MANAGER and GTN_SOURCE_FILE_DEPENDENCIES
//------------------------------------------------------------------------------

GTN_CONSTRAINT_STMT_MANAGER& GTN_CONSTRAINT_STMT_MANAGER::get() {
  static GTN_CONSTRAINT_STMT_MANAGER instance;
  return instance;
}

GTN_CONSTRAINT_STMT* GTN_CONSTRAINT_STMT_MANAGER::create(DDM_DB* db, const std::string& command,
                                                         const std::string& file, int line) {
  // Null means refused: no database, an empty command, or m_refuse set.
  if (!db || command.empty() || m_refuse)
    return nullptr;
  return db->create_constraint_stmt(command, file, line);
}

namespace {
// Either of the two encryption flags is enough.
bool is_secure(const GTN_SOURCE_FILE* file) {
  return file->test_flag(HDB_SOURCE_FILE::FLAG_ENCRYPTED) ||
         file->test_flag(HDB_SOURCE_FILE::FLAG_ENCRYPTED_IP);
}
} // namespace

GTN_SOURCE_FILE_DEPENDENCIES::FILE_SET
GTN_SOURCE_FILE_DEPENDENCIES::get_secure_dependencies(const DDM_MODULE* module, bool nested) {
  FILE_SET files;
  if (!module || !module->get_db())
    return files;
  // Asks the module's own database for its dependencies and keeps the encrypted ones; a module
  // without a database gives an empty set.
  for (DDM_SOURCE_FILE* file : module->get_db()->get_file_dependencies(module))
    if (is_secure(gtn_source_file_of(file)))
      files.insert(gtn_source_file_of(file));
  (void)nested; // the stand-in keeps no instances inside modules to descend into
  return files;
}
