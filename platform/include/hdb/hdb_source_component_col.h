//------------------------------------------------------------------------------
// hdb_source_component_col.h
// The collection of a namespace's source components, as the front-end interfaces name it.
//------------------------------------------------------------------------------
#pragma once

#include <vector>

class HDB_SOURCE_COMPONENT;

/// The source components of a namespace, in creation order (read-only; the namespace owns
/// them).
using HDB_SOURCE_COMPONENT_COL = const std::vector<HDB_SOURCE_COMPONENT*>;
