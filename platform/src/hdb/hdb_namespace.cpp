// The project scope of the hierarchy database and its name indexes.
#include "hdb/hdb_namespace.h"

#include "gen/gen_text_util.h"

#include <cstring>

namespace {
// Creates and finds the entities, source files, components, instances and chips of one project
// scope. The scope owns each object through a unique_ptr, so the raw pointers it hands out stay
// valid while its containers grow. Plain lists record creation order, and name indexes serve the
// lookups for entities, files and components. Source files and components are reused when they
// already exist, whereas entities, instances and chips are made anew on each call.
bool library_matches(const std::string& entity_library, const char* library) {
  return !library || entity_library == library;
}

// A null library accepts any file, but a file without a library fails against a named one.
bool file_library_matches(const HDB_SOURCE_FILE* file, const char* library) {
  if (!library)
    return true;
  return file->get_library() && std::strcmp(file->get_library(), library) == 0;
}
} // namespace

// The root instance has no parent, an empty name and, at first, no component.
HDB_NAMESPACE::HDB_NAMESPACE(std::string name)
    : m_name(std::move(name)),
      m_root(std::make_unique<HDB_INSTANCE_NAME>(this, nullptr, "", nullptr)) {}

HDB_NAMESPACE::~HDB_NAMESPACE() = default;

HDB_ENTITY* HDB_NAMESPACE::create_entity(const std::string& name, const std::string& library,
                                         HDB_SOURCE_FILE* file, HDB_DESIGN_UNIT::TYPE type) {
  m_entities.push_back(std::make_unique<HDB_ENTITY>(name, library, type));
  HDB_ENTITY* entity = m_entities.back().get();
  entity->set_file(file);
  // Taken before the append, so the first entity gets 0. find_entity ranks matches by this number.
  std::size_t index = m_entity_list.size();
  m_entity_list.push_back(entity);
  m_entities_by_name.emplace(name, std::make_pair(index, entity));
  m_entities_by_lc_name.emplace(gen_ascii_lower_copy(name), std::make_pair(index, entity));
  return entity;
}

// A null library matches entities of any library. Matches are appended to candidates in index
// order, without clearing it, so its first element need not be the returned entity.
HDB_ENTITY* HDB_NAMESPACE::find_entity(const std::string& name, bool case_sensitive,
                                       const char* library,
                                       std::vector<HDB_ENTITY*>* candidates) const {
  ++m_find_entity_calls;
  // The lower-case index was filled with lowered names, so the search name must be lowered the
  // same way.
  auto range = case_sensitive ? m_entities_by_name.equal_range(name)
                              : m_entities_by_lc_name.equal_range(gen_ascii_lower_copy(name));
  // The multimap does not keep creation order; pick the earliest made match.
  HDB_ENTITY* first = nullptr;
  std::size_t first_index = 0;
  for (auto it = range.first; it != range.second; ++it) {
    HDB_ENTITY* entity = it->second.second;
    std::size_t index = it->second.first;
    std::string entity_library;
    entity->get_library(entity_library);
    if (!library_matches(entity_library, library))
      continue;
    if (candidates)
      candidates->push_back(entity);
    // If the matches arrive with indexes 5 and then 2, the second replaces the first because 2 is
    // smaller.
    if (!first || index < first_index) {
      first = entity;
      first_index = index;
    }
  }
  return first;
}

// Here a null library means a file that has none, unlike in find_source_file, where null accepts
// any library.
HDB_SOURCE_FILE* HDB_NAMESPACE::find_file_exactly(const std::string& path,
                                                  const char* library) const {
  auto range = m_files_by_name.equal_range(path);
  for (auto it = range.first; it != range.second; ++it) {
    HDB_SOURCE_FILE* file = it->second;
    bool same_library =
        library ? (file->get_library() && std::strcmp(file->get_library(), library) == 0)
                : file->get_library() == nullptr;
    // The index also lists files under their unmodified names, so a hit must still prove that its
    // own filename equals the path.
    if (file->get_filename() == path && same_library)
      return file;
  }
  return nullptr;
}

HDB_SOURCE_FILE* HDB_NAMESPACE::create_source_file(const FIO_PATH& path, FIO_FILE_TYPE type,
                                                   const std::string& text, const char* library,
                                                   const char* extra,
                                                   const HDB_SOURCE_FILE::FLAGS& flags) {
  // An existing file is returned as it is; the type, text, extra and flags passed in are then
  // ignored.
  if (HDB_SOURCE_FILE* existing = find_file_exactly(path.fullpath(), library))
    return existing;
  HDB_SOURCE_FILE* file =
      create_source_file(path.fullpath().c_str(), HDB_SOURCE_FILE::fio_type_to_hdb_type(type));
  file->set_fio_type(type);
  file->set_text(text);
  // The name index does not use the library as a key, so setting it after the file was indexed
  // needs no new entry.
  file->set_library(library);
  file->set_extra(extra ? extra : "");
  file->set_flags(flags);
  return file;
}

HDB_SOURCE_FILE* HDB_NAMESPACE::create_source_file(const char* name, HDB_SOURCE_FILE::TYPE type) {
  std::string path = name ? name : "";
  if (HDB_SOURCE_FILE* existing = find_file_exactly(path, nullptr))
    return existing;
  m_files.push_back(std::make_unique<HDB_SOURCE_FILE>(path, type));
  HDB_SOURCE_FILE* file = m_files.back().get();
  m_file_list.push_back(file);
  m_files_by_name.emplace(path, file);
  // Indexing the second name only when it differs keeps one file from appearing twice among the
  // candidates of a lookup.
  if (file->get_unmodified_filename() != path)
    m_files_by_name.emplace(file->get_unmodified_filename(), file);
  return file;
}

// Accepts either the full path or the unmodified name. The result is the first match in index
// order, and candidates is appended to, not cleared.
HDB_SOURCE_FILE* HDB_NAMESPACE::find_source_file(const std::string& file, const char* library,
                                                 std::vector<HDB_SOURCE_FILE*>* candidates) const {
  ++m_find_source_file_calls;
  HDB_SOURCE_FILE* first = nullptr;
  auto range = m_files_by_name.equal_range(file);
  for (auto it = range.first; it != range.second; ++it) {
    if (!file_library_matches(it->second, library))
      continue;
    if (candidates)
      candidates->push_back(it->second);
    if (!first)
      first = it->second;
  }
  return first;
}

HDB_SOURCE_COMPONENT* HDB_NAMESPACE::get_component(const std::string& name,
                                                   const std::string& instance) const {
  // Components are indexed by name alone, so a request that names an instance finds nothing.
  if (!instance.empty())
    return nullptr;
  auto found = m_components_by_name.find(name);
  return found == m_components_by_name.end() ? nullptr : found->second;
}

HDB_SOURCE_COMPONENT* HDB_NAMESPACE::create_component(const std::string& name) {
  if (HDB_SOURCE_COMPONENT* existing = get_component(name, ""))
    return existing;
  m_components.push_back(std::make_unique<HDB_SOURCE_COMPONENT>(name, this));
  HDB_SOURCE_COMPONENT* component = m_components.back().get();
  m_component_list.push_back(component);
  m_components_by_name.emplace(name, component);
  // The first component created becomes the root's component, and later ones leave it in place.
  // set_root_component replaces it regardless.
  if (!m_root->get_source_component())
    m_root->set_source_component(component);
  return component;
}

void HDB_NAMESPACE::set_root_component(HDB_SOURCE_COMPONENT* component) {
  m_root->set_source_component(component);
}

HDB_INSTANCE_NAME* HDB_NAMESPACE::create_instance_name(const std::string& name,
                                                       HDB_INSTANCE_NAME* parent,
                                                       HDB_SOURCE_COMPONENT* component) {
  // Without a parent the instance hangs directly below the root.
  HDB_INSTANCE_NAME* above = parent ? parent : m_root.get();
  m_instances.push_back(std::make_unique<HDB_INSTANCE_NAME>(this, above, name, component));
  HDB_INSTANCE_NAME* instance = m_instances.back().get();
  // The parent's list only refers to the child; m_instances owns it.
  above->m_children.push_back(instance);
  return instance;
}

HDB_CHIP* HDB_NAMESPACE::create_chip(const std::string& name) {
  m_chips.push_back(std::make_unique<HDB_CHIP>(name));
  m_chip_list.push_back(m_chips.back().get());
  return m_chips.back().get();
}
