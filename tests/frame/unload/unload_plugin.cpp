// A front end in miniature, loaded with dlopen: it links synth_morva, so loading it loads
// the library and unloading it is the library's last unload.
#include "morva_system_export.h"

#include "hdb/hdb_namespace.h"

/// Enrols one entity wrapper of a new entity of `project` in the library's registry;
/// returns how many entity wrappers the registry holds.
extern "C" __attribute__((visibility("default"))) int
morva_unload_plugin_enrol(HDB_NAMESPACE* project) {
  new MORVA_HDB_ENTITY(project->create_entity("top", "work", nullptr));
  return static_cast<int>(MORVA_DDM_WRAPPER::get_wrappers().m_entities.size());
}
