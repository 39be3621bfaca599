//------------------------------------------------------------------------------
// gtn_ddm_object_manager.h
// Index from generic-netlist identifiers to design-data-model objects, one per database.
//------------------------------------------------------------------------------
#pragma once

#include "dms/dms_manager.h"
#include "ktl/ktl_hash_set_lite.h"
#include "msg/msg_internal_error.h"

#include <boost/range/adaptor/map.hpp>
#include <boost/range/any_range.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

/// Reports the internal error `text` of the object index; never returns.
#define GTN_DDM_OBJECT_MANAGER_ERROR(text)                                                         \
  MSG_INTERNAL_ERROR::report((text), "MORVA", "gtn_ddm_object_manager_sys", __LINE__)

/// Checks `condition`; when it fails, reports `text` as the object index's internal error.
#define GTN_DDM_OBJECT_MANAGER_CHECK(condition, text)                                              \
  do {                                                                                             \
    if (!(condition))                                                                              \
      GTN_DDM_OBJECT_MANAGER_ERROR(text);                                                          \
  } while (0)

//------------------------------------------------------------------------------
// DDM_GTN_ID_KEY
//------------------------------------------------------------------------------

/// One key of the index: a single word holding either an indexed object (lowest bit 0) or,
/// only for the length of a lookup, a pointer to the identifier looked for (lowest bit 1).
/// The identifier of an object is built from it whenever the key is hashed or compared.
///
/// Invariants: OBJ and ID are aligned to at least 2, so the lowest bit is free; a stored
/// key never holds a probe.
template <class OBJ, class ID>
class DDM_GTN_ID_KEY {
public:
  //----------------------------------------------------------------------------
  // Construction
  //----------------------------------------------------------------------------

  /// The key of `obj`, as the index stores it.
  explicit DDM_GTN_ID_KEY(OBJ* obj) : __m_ddm_obj(reinterpret_cast<uintptr_t>(obj)) {}
  /// A probe for `id`, valid while `id` lives.
  static DDM_GTN_ID_KEY probe(const ID& id) {
    DDM_GTN_ID_KEY key(nullptr);
    key.__m_ddm_obj = reinterpret_cast<uintptr_t>(&id) | PROBE_BIT;
    return key;
  }

  //----------------------------------------------------------------------------
  // Access
  //----------------------------------------------------------------------------

  /// Whether the key is a probe.
  bool is_gtn_id() const { return (__m_ddm_obj & PROBE_BIT) != 0; }
  /// The object of a stored key; a probe is an internal error.
  OBJ* get_ddm_obj() const {
    GTN_DDM_OBJECT_MANAGER_CHECK(!is_gtn_id(), "!is_gtn_id()");
    return reinterpret_cast<OBJ*>(__m_ddm_obj);
  }

  //----------------------------------------------------------------------------
  // Hash and equality (through the identifiers; a null key is an internal error)
  //----------------------------------------------------------------------------

  /// The hash of the key's identifier.
  uint32_t hash() const {
    return with_id([](const ID& id) { return static_cast<uint32_t>(id.hash()); });
  }
  /// Whether the two keys name equal identifiers.
  bool equal(const DDM_GTN_ID_KEY& other) const {
    return with_id([&other](const ID& lhs) {
      return other.with_id([&lhs](const ID& rhs) { return lhs == rhs; });
    });
  }

private:
  static constexpr uintptr_t PROBE_BIT = 1;
  static_assert(alignof(ID) >= 2, "the probe bit needs an even identifier address");

  /// Calls `use` with the key's identifier: the probe's own, or one built from the object.
  template <class USE>
  auto with_id(USE use) const {
    GTN_DDM_OBJECT_MANAGER_CHECK(__m_ddm_obj, "__m_ddm_obj");
    if (is_gtn_id())
      return use(*reinterpret_cast<const ID*>(__m_ddm_obj & ~PROBE_BIT));
    return use(ID(*reinterpret_cast<const OBJ*>(__m_ddm_obj)));
  }

  uintptr_t __m_ddm_obj;
};

//------------------------------------------------------------------------------
// GTN_DDM_OBJECT_MANAGER
//------------------------------------------------------------------------------

/// The index of one kind of design-data-model object (OBJ) by one identifier (ID), kept per
/// database: built when the design management service opens a database, dropped when it
/// closes it, and kept up to date in between through `manage` and `unmanage`. RANGE is the
/// range of all objects of a database, given by the deriving class.
///
/// Invariants:
/// - every indexed database has exactly one key manager, owned here;
/// - in one key manager no two objects have equal identifiers;
/// - a key manager's objects belong to its database and are indexed only while it is open.
template <class OBJ, class ID, class RANGE>
class GTN_DDM_OBJECT_MANAGER {
public:
  /// The keys of one database.
  ///
  /// Invariants: `m_db` is null exactly when the manager was not initialized (or was
  /// cleared); every key holds an object, never a probe.
  class KEY_MANAGER {
  public:
    using KEY = DDM_GTN_ID_KEY<OBJ, ID>;

    /// A key manager for no database yet.
    KEY_MANAGER() = default;
    KEY_MANAGER(const KEY_MANAGER&) = delete;
    KEY_MANAGER& operator=(const KEY_MANAGER&) = delete;

    //--------------------------------------------------------------------------
    // Set-up
    //--------------------------------------------------------------------------

    /// Belongs to `db` (not null) with no keys.
    void initialize(DDM_DB* db) {
      GTN_DDM_OBJECT_MANAGER_CHECK(db, "db");
      m_db = db;
      m_keys.clear();
    }
    /// Belongs to `db` with a key for every object of `range`, in range order; of objects
    /// with equal identifiers the first stays indexed.
    void initialize(DDM_DB* db, const RANGE& range) {
      initialize(db);
      for (OBJ* obj : range)
        m_keys.insert(KEY(obj));
    }
    /// Drops every key and the database.
    void clear() {
      m_keys.clear();
      m_db = nullptr;
    }

    //--------------------------------------------------------------------------
    // Lookup
    //--------------------------------------------------------------------------

    /// The indexed object with identifier `id`, or null.
    OBJ* find(const ID& id) const {
      GTN_DDM_OBJECT_MANAGER_CHECK(m_db, "KEY_MANAGER was not initialized before calling find");
      return stored_object(KEY::probe(id));
    }
    /// The indexed object with the same identifier as `obj` (not null), which may be
    /// another object than `obj`; or null.
    OBJ* find(OBJ* obj) const {
      GTN_DDM_OBJECT_MANAGER_CHECK(m_db, "KEY_MANAGER was not initialized before calling find");
      GTN_DDM_OBJECT_MANAGER_CHECK(obj, "__m_ddm_obj");
      return stored_object(KEY(obj));
    }
    /// The number of indexed objects.
    int32_t size() const { return m_keys.size(); }
    /// The database, null when not initialized.
    DDM_DB* get_db() const { return m_db; }
    /// The key set, for inspection.
    const KTL_HASH_SET_LITE<KEY>& get_keys() const { return m_keys; }

    //--------------------------------------------------------------------------
    // Changes
    //--------------------------------------------------------------------------

    /// Indexes `obj` (not null). Managing an indexed object again changes nothing; an
    /// object whose identifier another object holds is an internal error.
    void manage(OBJ* obj) {
      GTN_DDM_OBJECT_MANAGER_CHECK(m_db, "KEY_MANAGER was not initialized before calling manage");
      GTN_DDM_OBJECT_MANAGER_CHECK(obj, "__m_ddm_obj");
      bool inserted = false;
      const KEY& present = m_keys.find_or_insert(KEY(obj), inserted);
      GTN_DDM_OBJECT_MANAGER_CHECK(inserted || present.get_ddm_obj() == obj,
                                   "called to manage an object whose identifier fields are "
                                   "the same as those of an existing object");
    }
    /// Removes the key of `obj`'s identifier (not null), whichever object holds it; an
    /// absent identifier changes nothing.
    void unmanage(OBJ* obj) {
      GTN_DDM_OBJECT_MANAGER_CHECK(m_db, "KEY_MANAGER was not initialized before calling unmanage");
      GTN_DDM_OBJECT_MANAGER_CHECK(obj, "__m_ddm_obj");
      m_keys.erase(KEY(obj));
    }

  private:
    OBJ* stored_object(const KEY& key) const {
      const KEY* stored = m_keys.find(key);
      return stored ? stored->get_ddm_obj() : nullptr;
    }

    DDM_DB* m_db = nullptr;
    KTL_HASH_SET_LITE<KEY> m_keys;
  };

  /// A forward range over the indexed databases.
  using DB_RANGE = boost::any_range<DDM_DB*, boost::forward_traversal_tag, DDM_DB*, std::ptrdiff_t>;

  //----------------------------------------------------------------------------
  // Construction
  //----------------------------------------------------------------------------

  /// A manager called `name` (kept, not copied), indexing nothing, not yet subscribed.
  explicit GTN_DDM_OBJECT_MANAGER(const char* name) : m_name(name) {}
  GTN_DDM_OBJECT_MANAGER(const GTN_DDM_OBJECT_MANAGER&) = delete;
  GTN_DDM_OBJECT_MANAGER& operator=(const GTN_DDM_OBJECT_MANAGER&) = delete;

  /// The name given at construction.
  const char* get_name() const { return m_name; }

  //----------------------------------------------------------------------------
  // Databases
  //----------------------------------------------------------------------------

  /// Subscribes to the design management service: an opened database is indexed, a
  /// database being closed is dropped. Returns true.
  bool initialize() {
    DMS_MANAGER& dms = DMS_MANAGER::get();
    m_connections.emplace_back(dms.ddm_db_opened().connect(
        [this](const DMS_DDM_HANDLE& handle) { init_ddm_db(handle.get_ddm_db()); },
        boost::signals2::at_back));
    m_connections.emplace_back(dms.ddm_db_closing().connect(
        [this](const DMS_DDM_HANDLE& handle) { uninit_ddm_db(handle.get_ddm_db()); },
        boost::signals2::at_back));
    return true;
  }

  /// Builds the index of `db` (not null) from all its objects; an indexed database is
  /// rebuilt from scratch.
  void init_ddm_db(DDM_DB* db) {
    GTN_DDM_OBJECT_MANAGER_CHECK(db, "db");
    std::unique_ptr<KEY_MANAGER>& mgr = m_key_mgrs[db];
    if (mgr)
      mgr->clear();
    else
      mgr = std::make_unique<KEY_MANAGER>();
    mgr->initialize(db, get_ddm_iter_range(db));
    on_end_init_ddm_db(db);
  }
  /// Drops the index of `db`; a null or unindexed database changes nothing.
  void uninit_ddm_db(DDM_DB* db) {
    if (!db)
      return;
    on_start_uninit_ddm_db(db);
    m_key_mgrs.erase(db);
  }

  /// `init_ddm_db` of the open design's database.
  void init_dms_design(const DMS_DESIGN_HANDLE& design) { init_ddm_db(checked_ddm_db(design)); }
  /// `uninit_ddm_db` of the open design's database.
  void uninit_dms_design(const DMS_DESIGN_HANDLE& design) { uninit_ddm_db(checked_ddm_db(design)); }

  /// Whether `db` (not null) is indexed.
  bool has_ddm_db(DDM_DB* db) const { return find_key_mgr(db) != nullptr; }
  /// The number of indexed objects of `db`, which must be indexed.
  int32_t size(DDM_DB* db) const { return get_key_mgr(db)->size(); }
  /// The indexed databases, in the map's order.
  DB_RANGE get_db_iter_range() const { return m_key_mgrs | boost::adaptors::map_keys; }
  /// Drops every key manager.
  void clear() { m_key_mgrs.clear(); }

  //----------------------------------------------------------------------------
  // Objects of an indexed database
  //----------------------------------------------------------------------------

  /// The object of `db` with identifier `id`, or null.
  OBJ* find(DDM_DB* db, const ID& id) const { return get_key_mgr(db)->find(id); }
  /// The object of `db` with the same identifier as `obj`, possibly another one; or null.
  OBJ* find(DDM_DB* db, OBJ* obj) const { return get_key_mgr(db)->find(obj); }
  /// Indexes `obj`, a new object of `db`.
  void manage(DDM_DB* db, OBJ* obj) { get_key_mgr(db)->manage(obj); }
  /// Removes the key of `obj`'s identifier from the index of `db`.
  void unmanage(DDM_DB* db, OBJ* obj) { get_key_mgr(db)->unmanage(obj); }

  /// The key manager of `db` (not null), or null.
  KEY_MANAGER* find_key_mgr(DDM_DB* db) const {
    GTN_DDM_OBJECT_MANAGER_CHECK(db, "db");
    auto it = m_key_mgrs.find(db);
    return it == m_key_mgrs.end() ? nullptr : it->second.get();
  }
  /// The key manager of `db`, which must exist.
  KEY_MANAGER* get_key_mgr(DDM_DB* db) const {
    KEY_MANAGER* mgr = find_key_mgr(db);
    GTN_DDM_OBJECT_MANAGER_CHECK(mgr, "mgr");
    return mgr;
  }

  //----------------------------------------------------------------------------
  // What a deriving manager supplies
  //----------------------------------------------------------------------------

  /// All objects of `db`, in the order the index takes them.
  virtual RANGE get_ddm_iter_range(DDM_DB* db) const = 0;

protected:
  /// Called after the index of `db` was built.
  virtual void on_end_init_ddm_db(DDM_DB*) {}
  /// Called before the index of `db` is dropped.
  virtual void on_start_uninit_ddm_db(DDM_DB*) {}

public:
  /// Drops every key manager, then the subscriptions. Declared after the three operations
  /// above, which take the first three slots of the table in that order: the managers of
  /// the generic-netlist layer, built separately, call them through it.
  virtual ~GTN_DDM_OBJECT_MANAGER() { clear(); }

private:
  static DDM_DB* checked_ddm_db(const DMS_DESIGN_HANDLE& design) {
    GTN_DDM_OBJECT_MANAGER_CHECK(!design.expired(), "!design.expired()");
    GTN_DDM_OBJECT_MANAGER_CHECK(design.is_db_open(), "design.is_db_open()");
    GTN_DDM_OBJECT_MANAGER_CHECK(design.ddm_db_available(), "design.ddm_db_available()");
    return design.get_ddm_db();
  }

  const char* m_name;
  std::unordered_map<DDM_DB*, std::unique_ptr<KEY_MANAGER>> m_key_mgrs;
  std::vector<boost::signals2::scoped_connection> m_connections;
};
