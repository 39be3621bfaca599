//------------------------------------------------------------------------------
// bridge_test_support.h
// A fixture that leaves the database bridge and the platform's process-wide state as it
// found them, and builds small projects in either back end.
//------------------------------------------------------------------------------
#pragma once

#include "gen/gen_file.h"
#include "gtn/gtn_managers.h"
#include "kcu/kcu_facade_util.h"
#include "morva_ddm_wrapper.h"
#include "morva_test_support.h"

#include <memory>

/// Settings the tests use; their codes are known to every settings catalogue.
constexpr ACF_VARIABLE_TYPE_ENUM VAR_A = ACF_VARIABLE_TYPE_ANY_VALUE;
constexpr ACF_VARIABLE_TYPE_ENUM VAR_B = ACF_VARIABLE_TYPE_NOT_ENTITY;
constexpr ACF_VARIABLE_TYPE_ENUM VAR_DEVICE = ACF_VARIABLE_TYPE_DEVICE;
constexpr ACF_VARIABLE_TYPE_ENUM VAR_FAMILY = ACF_VARIABLE_TYPE_FAMILY;

/// Opens access to the registry's protected enrolment for the tests.
struct MORVA_REGISTRY_ACCESS : MORVA_DDM_WRAPPER {
  using MORVA_DDM_WRAPPER::register_ent_wrp;
  using MORVA_DDM_WRAPPER::register_sf_wrp;
  using MORVA_DDM_WRAPPER::unregister_ent_wrp;
  using MORVA_DDM_WRAPPER::unregister_sf_wrp;
};

/// Resets flows, registry, service, design, facade and search settings around each test.
/// hdb() is a project in the compiler facade; open_ddm() opens a database through the
/// design management service and binds the facade to it.
class BRIDGE_TEST : public MORVA_TEST {
protected:
  void SetUp() override {
    MORVA_TEST::SetUp();
    static bool subscribed = false;
    if (!subscribed) {
      MORVA_DDM_WRAPPER::init();
      subscribed = true;
    }
    reset();
    m_facade.set_current_namespace(&m_ns);
    KCU_FACADE_UTIL::get_instance()->set_facade(&m_facade);
  }

  void TearDown() override {
    reset();
    MORVA_TEST::TearDown();
  }

  /// The HDB project of the compiler facade.
  HDB_NAMESPACE& hdb() { return m_ns; }

  /// Opens a new database through the service, binds the facade to it and switches the
  /// DDM flow on (unless `ddm_flow` is false). Returns the database.
  DDM_DB* open_ddm(const std::string& name = "top", bool ddm_flow = true) {
    auto db = std::make_unique<DDM_DB>(name);
    DDM_DB* raw = db.get();
    m_design = DMS_MANAGER::get().open_design(std::move(db));
    MORVA_DDM_WRAPPER::set_dms_design(m_design);
    MORVA_DDM_WRAPPER::enable_ddm_flow(ddm_flow);
    return raw;
  }

  /// Closes the database opened last.
  void close_ddm() { DMS_MANAGER::get().close_design(m_design); }

  /// The number of enrolled wrappers.
  static std::size_t enrolled() {
    const MORVA_WRAPPERS& registry = MORVA_DDM_WRAPPER::get_wrappers();
    return registry.m_entities.size() + registry.m_src_files.size();
  }

  CMP_FACADE m_facade;
  DMS_DESIGN_HANDLE m_design;

private:
  static void reset() {
    msg_clear_debug_levels();
    MORVA_DDM_WRAPPER::cleanup_wrappers();
    MORVA_SYNTH_AS_SERVICE::clear();
    MORVA_DDM_WRAPPER::set_sas_flow(false);
    MORVA_DDM_WRAPPER::enable_ddm_flow(false);
    MORVA_DDM_WRAPPER::set_dms_design(DMS_DESIGN_HANDLE());
    DMS_MANAGER::get().close_all();
    CDB_SNAW::set_ddm(false, nullptr);
    KCU_FACADE_UTIL::get_instance()->set_facade(nullptr);
    GTN_CONSTRAINT_STMT_MANAGER::get().set_refuse_creation(false);
    GTN_ASGN_MANAGER::get().set_refuse_creation(false);
    GTN_ASGN_MANAGER::get().clear();
    gen_reset_file_settings();
  }

  HDB_NAMESPACE m_ns{"top"};
};
