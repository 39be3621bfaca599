//------------------------------------------------------------------------------
// dms_manager.h
// Design management service: opens and closes design-data-model databases and tells
// subscribers about it.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "ddm/ddm_db.h"

#include <boost/signals2/signal.hpp>

#include <memory>
#include <vector>

struct DMS_DESIGN_STATE;

/// Names a database in the service's notifications.
class PLATFORM_API DMS_DDM_HANDLE {
public:
  explicit DMS_DDM_HANDLE(DDM_DB* db = nullptr) : m_db(db) {}
  DDM_DB* get_ddm_db() const { return m_db; }

private:
  DDM_DB* m_db;
};

/// A copyable handle on an open design. Empty when default-constructed (not valid). Once
/// the design is closed the handle has expired: it answers false to every question and
/// never gives the closed database.
class PLATFORM_API DMS_DESIGN_HANDLE {
public:
  DMS_DESIGN_HANDLE() = default;

  /// Whether the handle names a design that is still open.
  bool is_valid() const { return !expired(); }
  /// Whether the design is gone (or the handle is empty).
  bool expired() const { return m_state.expired(); }
  bool is_db_open() const { return ddm_db_available(); }
  bool ddm_db_available() const;
  /// The database; null when none is available.
  DDM_DB* get_ddm_db() const;

private:
  friend class DMS_MANAGER;
  explicit DMS_DESIGN_HANDLE(std::weak_ptr<DMS_DESIGN_STATE> state) : m_state(std::move(state)) {}
  std::weak_ptr<DMS_DESIGN_STATE> m_state;
};

/// The service. Owns every open database.
/// Closing a database: first the closing notification runs (every holder of pointers into
/// the database lets them go), then the netlist access layer forgets it when it was its
/// database, then the database is destroyed and every handle on its design expires.
/// Notifications run synchronously, slots in the order connected.
class PLATFORM_API DMS_MANAGER {
public:
  using DDM_SIGNAL = boost::signals2::signal<void(const DMS_DDM_HANDLE&)>;

  static DMS_MANAGER& get();
  ~DMS_MANAGER();

  /// The notification after a database was opened.
  DDM_SIGNAL& ddm_db_opened() { return m_opened; }
  /// The notification while a database is being closed (before it is destroyed).
  DDM_SIGNAL& ddm_db_closing() { return m_closing; }

  /// Takes `db` over as the database of a new open design; notifies; returns its handle.
  DMS_DESIGN_HANDLE open_design(std::unique_ptr<DDM_DB> db);
  /// Closes the design of `handle` (nothing when it has expired).
  void close_design(const DMS_DESIGN_HANDLE& handle);
  /// Closes every open design, in the order opened.
  void close_all();
  /// Number of open designs.
  std::size_t open_design_count() const { return m_designs.size(); }

private:
  DMS_MANAGER() = default;
  DDM_SIGNAL m_opened;
  DDM_SIGNAL m_closing;
  std::vector<std::shared_ptr<DMS_DESIGN_STATE>> m_designs;
};
