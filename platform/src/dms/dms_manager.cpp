// Opening and closing design-data-model databases.
#include "dms/dms_manager.h"

#include "cdb/cdb_snaw.h"

#include <algorithm>

/// One open design: the database it owns.
struct DMS_DESIGN_STATE {
  std::unique_ptr<DDM_DB> db;
};

// False in two cases: the design was closed, so the weak pointer no longer locks, or it was opened
// with a null database.
bool DMS_DESIGN_HANDLE::ddm_db_available() const {
  std::shared_ptr<DMS_DESIGN_STATE> state = m_state.lock();
  return state && state->db != nullptr;
}

// The pointer is borrowed: close_design destroys the database whoever still holds it.
DDM_DB* DMS_DESIGN_HANDLE::get_ddm_db() const {
  std::shared_ptr<DMS_DESIGN_STATE> state = m_state.lock();
  return state ? state->db.get() : nullptr;
}

DMS_MANAGER& DMS_MANAGER::get() {
  static DMS_MANAGER instance;
  return instance;
}

DMS_MANAGER::~DMS_MANAGER() {
  // At process exit the subscribers may be gone already: destroy without notifying.
  m_opened.disconnect_all_slots();
  m_closing.disconnect_all_slots();
  m_designs.clear();
}

DMS_DESIGN_HANDLE DMS_MANAGER::open_design(std::unique_ptr<DDM_DB> db) {
  auto state = std::make_shared<DMS_DESIGN_STATE>();
  state->db = std::move(db);
  // Registered before m_opened fires, so a subscriber already finds the design in the list.
  m_designs.push_back(state);
  DMS_DESIGN_HANDLE handle{std::weak_ptr<DMS_DESIGN_STATE>(state)};
  if (state->db)
    m_opened(DMS_DDM_HANDLE(state->db.get()));
  return handle;
}

void DMS_MANAGER::close_design(const DMS_DESIGN_HANDLE& handle) {
  std::shared_ptr<DMS_DESIGN_STATE> state = handle.m_state.lock();
  if (!state)
    return;
  auto found = std::find(m_designs.begin(), m_designs.end(), state);
  if (found == m_designs.end())
    return;
  if (state->db) {
    // Subscribers run while the database is still alive; it is destroyed only in the last step.
    m_closing(DMS_DDM_HANDLE(state->db.get()));
    // Drops the global pointer if it refers to this database, which would otherwise dangle; the
    // is_ddm setting is passed back unchanged.
    if (CDB_SNAW::get_ddm_db() == state->db.get())
      CDB_SNAW::set_ddm(CDB_SNAW::is_ddm(), nullptr);
  }
  // Searched again because subscribers may have changed m_designs, leaving the earlier iterator
  // invalid.
  m_designs.erase(std::find(m_designs.begin(), m_designs.end(), state));
  state->db.reset();
}

void DMS_MANAGER::close_all() {
  while (!m_designs.empty())
    close_design(DMS_DESIGN_HANDLE{std::weak_ptr<DMS_DESIGN_STATE>(m_designs.front())});
}
