// Databases of the design data model, their objects, statements and walks.
#include "ddm/ddm_db.h"

#include "gen/gen_text_util.h"

#include "gtn/gtn_objects.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {
// The order of tests decides. A VHDL entity is settled before the file is looked at, and a
// SystemVerilog file outranks the plain module type. So a module is SystemVerilog in such a file,
// but Verilog in another or with no file.
GTN_ENTITY_TYPE gtn_type_of(HDB_DESIGN_UNIT::TYPE type, const GTN_SOURCE_FILE* file) {
  if (type == HDB_DESIGN_UNIT::TYPE_ENTITY)
    return GTN_ENTITY_TYPE_VHDL;
  if (file && file->get_fio_file_type() == FIO_FILE_TYPE_SYSTEMVERILOG)
    return GTN_ENTITY_TYPE_SYSTEMVERILOG;
  if (type == HDB_DESIGN_UNIT::TYPE_MODULE)
    return GTN_ENTITY_TYPE_VERILOG;
  return GTN_ENTITY_TYPE_UNKNOWN;
}

// Lets the find methods return a reference even when nothing matches. One list per element type is
// shared by the callers and lives until the program ends.
template <typename T>
const std::vector<T*>& empty_list() {
  static const std::vector<T*> empty;
  return empty;
}
} // namespace

//------------------------------------------------------------------------------
// Objects
//------------------------------------------------------------------------------

DDM_ENTITY::DDM_ENTITY(DDM_DB* db, std::string name, std::string library, unsigned type, int line)
    : m_db(db), m_name(std::move(name)), m_library(std::move(library)), m_type(type), m_line(line) {
}

DDM_SOURCE_FILE::DDM_SOURCE_FILE(DDM_DB* db, unsigned type, std::string full_name,
                                 std::string library, std::string extra)
    : m_db(db), m_type(type), m_full_name(std::move(full_name)), m_library(std::move(library)),
      m_extra(std::move(extra)) {}

// Covers the instance's own list, which DDM_DB::create_unfolded_instance() fills. The flag has no
// effect.
DDM_INSTANCE::UNFOLDED_RANGE DDM_INSTANCE::iter_unfolded_instances(bool) const {
  return UNFOLDED_RANGE(m_unfolded.begin(), m_unfolded.end());
}

// Builds the path by recursion from the topmost parent down. With separator "|", format "[%d:%d]"
// and the root mark on, "u1" with range 3 to 0 under "top" gives "|top" from the parent, then
// "|top|u1[3:0]"; without the mark it is "top|u1[3:0]".
std::string DDM_UNFOLDED_INSTANCE::get_full_name(bool with_root, const char* separator,
                                                 const char* range_format) const {
  std::string own = m_instance ? m_instance->get_name() : std::string();
  if (m_range && range_format) {
    char text[64];
    // The caller's format must take exactly two ints. The result is cut to 63 characters, so a
    // long format loses its tail.
    std::snprintf(text, sizeof text, range_format, m_range->first, m_range->second);
    own += text;
  }
  if (m_parent)
    return m_parent->get_full_name(with_root, separator, range_format) +
           (separator ? separator : "") + own;
  // Reached once per path, at the instance without a parent. The leading bar is fixed and does not
  // follow `separator`.
  return with_root ? std::string("|") + own : own;
}

//------------------------------------------------------------------------------
// Statements and arguments
//------------------------------------------------------------------------------

DDM_CONSTRAINT_ARG* DDM_CONSTRAINT_ARG::allocate_string_arg(DDM_DB* db, const std::string& name,
                                                            const std::string& value) {
  // The database owns the argument and the caller gets a plain pointer, so statements can list
  // arguments without freeing them.
  return db->adopt_arg(std::make_unique<DDM_CONSTRAINT_ARG>(name, STRING, value));
}

DDM_CONSTRAINT_ARG* DDM_CONSTRAINT_ARG::allocate_bool_arg(DDM_DB* db, const std::string& name,
                                                          bool value) {
  // Values are kept as text whatever their type; "ON" is a spelling that get_bool_value() reads
  // back as true.
  return db->adopt_arg(std::make_unique<DDM_CONSTRAINT_ARG>(name, BOOL, value ? "ON" : "OFF"));
}

DDM_CONSTRAINT_ARG* DDM_CONSTRAINT_ARG::allocate_int_arg(DDM_DB* db, const std::string& name,
                                                         int value) {
  return db->adopt_arg(std::make_unique<DDM_CONSTRAINT_ARG>(name, INT, std::to_string(value)));
}

// ON and TRUE count in either case, as does "1". Other text, such as "yes" or an empty string, is
// false, and the declared type of the argument is not consulted.
bool DDM_CONSTRAINT_ARG::get_bool_value() const {
  return strcasecmp(m_text.c_str(), "ON") == 0 || strcasecmp(m_text.c_str(), "TRUE") == 0 ||
         m_text == "1";
}

int DDM_CONSTRAINT_ARG::get_int_value() const {
  // Reads the leading number and ignores the rest: "12ns" gives 12. Text without a number gives 0,
  // which cannot be told from a real zero.
  return static_cast<int>(std::strtol(m_text.c_str(), nullptr, 10));
}

DDM_CONSTRAINT_STMT::DDM_CONSTRAINT_STMT(DDM_DB* db, std::string command, std::string file,
                                         int line)
    : m_db(db), m_command(std::move(command)), m_file(std::move(file)), m_line(line) {}

void DDM_CONSTRAINT_STMT::add_string_arg(const std::string& name, const std::string& value) {
  add_constraint_arg(DDM_CONSTRAINT_ARG::allocate_string_arg(m_db, name, value));
}

void DDM_CONSTRAINT_STMT::add_bool_arg(const std::string& name, bool value) {
  add_constraint_arg(DDM_CONSTRAINT_ARG::allocate_bool_arg(m_db, name, value));
}

void DDM_CONSTRAINT_STMT::add_int_arg(const std::string& name, int value) {
  add_constraint_arg(DDM_CONSTRAINT_ARG::allocate_int_arg(m_db, name, value));
}

// Names are compared with case, and the first match wins, so a later argument of the same name is
// not found here.
DDM_CONSTRAINT_ARG* DDM_CONSTRAINT_STMT::find_arg(const std::string& name) const {
  for (DDM_CONSTRAINT_ARG* arg : m_args)
    if (arg->get_name() == name)
      return arg;
  return nullptr;
}

// Replaces the three parts together, so nothing of an earlier target remains. The module and the
// instance are stored as plain pointers.
void DDM_CONSTRAINT_STMT::set_target(DDM_MODULE* module, DDM_INSTANCE* instance, std::string path) {
  m_target_module = module;
  m_target_instance = instance;
  m_target_path = std::move(path);
}

//------------------------------------------------------------------------------
// DDM_DB
//------------------------------------------------------------------------------

DDM_DB::DDM_DB(std::string name, DDM_DB* parent) : m_name(std::move(name)), m_parent(parent) {}

DDM_DB::~DDM_DB() {
  // Attachments may refer to the objects; let them go first.
  m_attachments.clear();
}

// The new database is owned by this one and has it as parent. The second list holds the same
// leaves as plain pointers and must grow in step with the first.
DDM_DB* DDM_DB::add_leaf_db(const std::string& name) {
  m_leaf_dbs.push_back(std::make_unique<DDM_DB>(name, this));
  m_leaf_list.push_back(m_leaf_dbs.back().get());
  return m_leaf_list.back();
}

// Registers the file three times: in the owning list, in the plain list and under its full name.
// One name may have several files, so a repeated call adds another and replaces none.
GTN_SOURCE_FILE* DDM_DB::create_source_file(FIO_FILE_TYPE type, const std::string& full_name,
                                            const std::string& library, const std::string& extra) {
  // The type is kept in the low 8 bits; anything above them is dropped, so 0x105 would become
  // 0x05.
  auto file = std::make_unique<GTN_SOURCE_FILE>(this, static_cast<unsigned>(type) & 0xFF, full_name,
                                                library, extra);
  // Taken before the move below, which leaves `file` empty.
  GTN_SOURCE_FILE* result = file.get();
  m_files.push_back(std::move(file));
  m_file_list.push_back(result);
  m_files_by_name[full_name].push_back(result);
  return result;
}

// Works out the language from the unit type and the file; the other overload takes it from the
// caller.
GTN_ENTITY* DDM_DB::create_entity(const std::string& name, const std::string& library,
                                  GTN_SOURCE_FILE* file, HDB_DESIGN_UNIT::TYPE type, int line) {
  return create_entity(name, library, file, type, gtn_type_of(type, file), line);
}

GTN_ENTITY* DDM_DB::create_entity(const std::string& name, const std::string& library,
                                  GTN_SOURCE_FILE* file, HDB_DESIGN_UNIT::TYPE type,
                                  GTN_ENTITY_TYPE gtn_type, int line) {
  // Packs two values into one: the unit type in the low 8 bits and the language from bit 8 up.
  // Unit type 2 with language 3 gives 0x302. The unit type must stay below 256, or it would run
  // into the language.
  unsigned full_type = static_cast<unsigned>(type) | (static_cast<unsigned>(gtn_type) << 8);
  auto entity = std::make_unique<GTN_ENTITY>(this, name, library, full_type, line);
  GTN_ENTITY* result = entity.get();
  result->set_source_file(file);
  m_entities.push_back(std::move(entity));
  m_entity_list.push_back(result);
  m_entities_by_name[name].push_back(result);
  // Second index for lookups without regard to case: "Top" and "TOP" have separate lists in the
  // first one but share the list "top" here.
  m_entities_by_lc_name[gen_ascii_lower_copy(name)].push_back(result);
  return result;
}

DDM_MODULE* DDM_DB::create_module(const std::string& name, DDM_ENTITY* entity,
                                  DDM_SOURCE_FILE* file) {
  m_modules.push_back(std::make_unique<DDM_MODULE>(this, name, entity, file));
  return m_modules.back().get();
}

DDM_INSTANCE* DDM_DB::create_instance(const std::string& name, DDM_MODULE* parent,
                                      DDM_MODULE* master) {
  m_instances.push_back(std::make_unique<DDM_INSTANCE>(this, name, parent, master));
  return m_instances.back().get();
}

// Besides taking ownership, links the new object into the instance's list, which
// iter_unfolded_instances() walks. A null instance is allowed and skips the link; get_full_name()
// then uses an empty name for that level.
DDM_UNFOLDED_INSTANCE*
DDM_DB::create_unfolded_instance(DDM_INSTANCE* instance, DDM_UNFOLDED_INSTANCE* parent,
                                 boost::optional<std::pair<int, int>> range) {
  m_unfolded.push_back(std::make_unique<DDM_UNFOLDED_INSTANCE>(instance, parent, range));
  DDM_UNFOLDED_INSTANCE* result = m_unfolded.back().get();
  if (instance)
    instance->m_unfolded.push_back(result);
  return result;
}

// Owned by the database and also put in the plain statement list, in order of creation.
GTN_CONSTRAINT_STMT* DDM_DB::create_constraint_stmt(const std::string& command,
                                                    const std::string& file, int line) {
  auto stmt = std::make_unique<GTN_CONSTRAINT_STMT>(this, command, file, line);
  GTN_CONSTRAINT_STMT* result = stmt.get();
  m_stmts.push_back(std::move(stmt));
  m_stmt_list.push_back(result);
  return result;
}

// The pointer stays valid until the database is destroyed, since the argument itself does not move
// when the list of owners grows.
DDM_CONSTRAINT_ARG* DDM_DB::adopt_arg(std::unique_ptr<DDM_CONSTRAINT_ARG> arg) {
  m_args.push_back(std::move(arg));
  return m_args.back().get();
}

// Compares with case. The result refers to the database's own list and is not a copy, so it must
// not outlive the database.
const std::vector<DDM_ENTITY*>& DDM_DB::find_entities(const std::string& name) const {
  auto found = m_entities_by_name.find(name);
  return found == m_entities_by_name.end() ? empty_list<DDM_ENTITY>() : found->second;
}

// The key is used as given, so the caller must pass it already in lower case; "Top" would find
// nothing.
const std::vector<DDM_ENTITY*>& DDM_DB::find_entities_lc(const std::string& lc_name) const {
  auto found = m_entities_by_lc_name.find(lc_name);
  return found == m_entities_by_lc_name.end() ? empty_list<DDM_ENTITY>() : found->second;
}

const std::vector<DDM_SOURCE_FILE*>& DDM_DB::find_source_files(const std::string& full_name) const {
  auto found = m_files_by_name.find(full_name);
  return found == m_files_by_name.end() ? empty_list<DDM_SOURCE_FILE>() : found->second;
}

// Keeps the order of the calls and does not drop repeats, so a file added twice is listed twice.
void DDM_DB::add_file_dependency(DDM_MODULE* module, DDM_SOURCE_FILE* file) {
  m_dependencies[module].push_back(file);
}

const std::vector<DDM_SOURCE_FILE*>& DDM_DB::get_file_dependencies(const DDM_MODULE* module) const {
  auto found = m_dependencies.find(module);
  return found == m_dependencies.end() ? empty_list<DDM_SOURCE_FILE>() : found->second;
}

boost::iterator_range<DDM_DB_HIER_ENTITY_ITER> ddm_hier_entities(const DDM_DB* db) {
  // When setup() returns false for the database itself, the start is left to its leaf databases,
  // and this must happen before the range is made. A default-constructed iterator serves as the
  // end.
  DDM_DB_HIER_ENTITY_ITER first;
  if (!first.setup(db))
    first.setup_leaf_dbs_iter();
  return boost::iterator_range<DDM_DB_HIER_ENTITY_ITER>(first, DDM_DB_HIER_ENTITY_ITER());
}

// Same scheme as ddm_hier_entities(), for source files.
boost::iterator_range<DDM_DB_HIER_SOURCE_FILE_ITER> ddm_hier_source_files(const DDM_DB* db) {
  DDM_DB_HIER_SOURCE_FILE_ITER first;
  if (!first.setup(db))
    first.setup_leaf_dbs_iter();
  return boost::iterator_range<DDM_DB_HIER_SOURCE_FILE_ITER>(first, DDM_DB_HIER_SOURCE_FILE_ITER());
}
