//------------------------------------------------------------------------------
// model_compare.h
// Field-by-field comparison of two model trees, and a small model with every
// class, for the persistence suites.
//------------------------------------------------------------------------------
#pragma once

#include "morva_system_export.h"

#include <gtest/gtest.h>

/// Expects `loaded` to hold the fields of `saved`, recursively (null matches null).
void expect_same_constraint(const MORVA_CONSTRAINT* saved, const MORVA_CONSTRAINT* loaded);
/// Expects `loaded` to hold the flags and shape of `saved`; loaded bits have no terminals.
void expect_same_value(const MORVA_VALUE* saved, const MORVA_VALUE* loaded);
/// Expects `loaded` to hold the fields of `saved`, with its constraint and value.
void expect_same_port(const MORVA_PORT* saved, const MORVA_PORT* loaded);
/// Expects `loaded` to hold the flags and entries of `saved`.
void expect_same_port_list(const MORVA_PORT_LIST& saved, const MORVA_PORT_LIST& loaded);

/// A port list with a port of every constraint class, null entries, a nameless port,
/// nested aggregates and every flag set somewhere.
MORVA_PORT_LIST* make_every_class_model();

/// Asks every question of every node below `list`, so sanitizers see any broken tree.
void exercise_model(const MORVA_PORT_LIST& list);
