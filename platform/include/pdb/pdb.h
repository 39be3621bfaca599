//------------------------------------------------------------------------------
// pdb.h
// Serialization-library stand-in: everything a persistent class and its users need.
//------------------------------------------------------------------------------
#pragma once

#include "pdb/pdb_object.h"
#include "pdb/pdb_segment.h"
#include "pdb/pdb_stream.h"
#include "pdb/pdb_thunk.h"
