//------------------------------------------------------------------------------
// morva_elab_types.h
// The records, lists and maps that an elaboration context collects and a netlist clone
// information carries, and how their ownership is shared between the two.
//------------------------------------------------------------------------------
#pragma once

#include "morva_export.h"
#include "morva_root.h"
#include "morva_utility.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

//------------------------------------------------------------------------------
// Records
//------------------------------------------------------------------------------

/// The value of a group map entry: a count and index ranges.
struct MORVA_GROUP_TYPE {
  int m_count = 0;                           ///< how many ranges count
  std::vector<std::pair<int, int>> m_ranges; ///< the index ranges
};

/// Equal when the counts are equal and, for a positive count, the first `m_count` ranges
/// of both are equal; ranges beyond the count are not compared.
MORVA_EXPORT bool operator==(const MORVA_GROUP_TYPE& lhs, const MORVA_GROUP_TYPE& rhs);
/// Negation of operator==.
inline bool operator!=(const MORVA_GROUP_TYPE& lhs, const MORVA_GROUP_TYPE& rhs) {
  return !(lhs == rhs);
}

/// Rename information of a netlist name: three texts stored unchanged (the caller keeps
/// them alive).
struct MORVA_EDIF_RENAME_TYPE {
  const char* first = nullptr;  ///< the front end's first text
  const char* second = nullptr; ///< the front end's second text
  const char* third = nullptr;  ///< the front end's third text
};

/// One parameter relevant to the component schema, with its own copies of the texts.
struct PARAM_OPTION_SET {
  std::string m_name;                                     ///< parameter name
  std::string m_value;                                    ///< value text
  ACF_VARIABLE_TYPE_ENUM m_type = ACF_VARIABLE_TYPE_NONE; ///< parameter type code
  bool m_flag = false;                                    ///< the caller's flag
};

//------------------------------------------------------------------------------
// Lists and maps
//------------------------------------------------------------------------------

/// Assignment records.
using MORVA_ASGN_LIST = std::list<MORVA_ASGN_TYPE>;
/// Frees a list of assignment records that was handed over (export_assignment): every
/// record's location, then the list. Null does nothing. Deleting each location and then
/// the list with `delete` is the same and equally sound.
MORVA_EXPORT void morva_delete_asgn_list(MORVA_ASGN_LIST* list);
/// Deleter for holding a handed-over assignment list in a std::unique_ptr.
struct MORVA_ASGN_LIST_DELETER {
  /// Frees `list` with morva_delete_asgn_list.
  void operator()(MORVA_ASGN_LIST* list) const { morva_delete_asgn_list(list); }
};
/// A handed-over assignment list in unique ownership.
using MORVA_ASGN_LIST_PTR = std::unique_ptr<MORVA_ASGN_LIST, MORVA_ASGN_LIST_DELETER>;
/// Rejected assignments.
using MORVA_INVALID_ASGN_LIST = std::list<MORVA_ELABORATE_INFO::MORVA_INVALID_ASSIGNMENT>;
/// Assignments meant only for the HDL parser.
using MORVA_VERIFIC_ONLY_ASGN_LIST = std::list<MORVA_ELABORATE_INFO::VERIFIC_ONLY_ASSIGNMENT>;
/// Additional sources or dependencies, in registration order.
using MORVA_STRING_LIST = std::list<std::string>;
/// Default values of inserted boundary pins, in call order.
using MORVA_DEFAULT_VALUE_LIST = std::list<MORVA_ELABORATE_INFO::DEFAULT_VALUE>;
/// Relevant parameters; the list owns its records.
using MORVA_PARAM_OPTION_LIST = std::list<std::unique_ptr<PARAM_OPTION_SET>>;
/// Group map: name to group, by exact name.
using MORVA_GROUP_MAP = std::map<const char*, MORVA_GROUP_TYPE, STL_CASE_SENSITIVE_LESS>;
/// Rename map: key text to rename record, by exact text.
using MORVA_RENAME_MAP = std::map<const char*, MORVA_EDIF_RENAME_TYPE, STL_CASE_SENSITIVE_LESS>;
/// Message-location map: interned name (ordered by address) to the location it came from.
/// The map belongs to its creator; its locations belong to the map.
using MORVA_MSG_LOCATION_MAP = std::map<const char*, MSG_LOCATION_SCHEMA*>;

//------------------------------------------------------------------------------
// Shared ownership
//
// An elaboration context, copies of it and the clone informations taken from it all hold
// the lists the context collected through std::shared_ptr: a list lives until the last of
// them lets go, so a re-initialized or destroyed context never frees a list that a clone
// information still carries, and a clone information and its clone() never free a list
// twice.
//
// Two objects come from the context's caller instead (the group map and the default-value
// list). The caller keeps them, unless a clone information is taken from the context: the
// clone information then owns them. Their shared_ptr carries a MORVA_ADOPTING_DELETER that
// frees the object only once a clone information has adopted it.
//------------------------------------------------------------------------------

/// Deleter of a caller's object held in shared ownership: deletes it only when adopted.
template <typename T>
struct MORVA_ADOPTING_DELETER {
  bool m_adopted = false; ///< set once a clone information has taken ownership
  void operator()(T* object) const {
    if (m_adopted)
      delete object;
  }
};

/// Holds a caller's object without owning it (yet); null stays null.
template <typename T>
std::shared_ptr<T> morva_share_callers_object(T* object) {
  if (!object)
    return nullptr;
  return std::shared_ptr<T>(object, MORVA_ADOPTING_DELETER<T>());
}

/// Makes the holders of a caller's object its owners: the last of them frees it.
/// Objects that were the holders' own from the start are left as they are.
template <typename T>
void morva_adopt_callers_object(const std::shared_ptr<T>& object) {
  if (auto* deleter = std::get_deleter<MORVA_ADOPTING_DELETER<T>>(object))
    deleter->m_adopted = true;
}
