//------------------------------------------------------------------------------
// dev_family.h
// Device database: device families.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include <string>

/// A device family. 55 is what the library answers when no family is assigned; the names
/// of the others are ours.
enum DEV_FAMILY_ENUM : int {
  DEV_FAMILY_UNKNOWN = 0,
  DEV_FAMILY_KESTREL = 10,
  DEV_FAMILY_KESTREL_II = 11,
  DEV_FAMILY_OSPREY = 20,
  DEV_FAMILY_MERLIN = 30,
  DEV_FAMILY_HARRIER = 40,
  DEV_FAMILY_DEFAULT = 55,
};

/// The family table: names (case-insensitive) to families.
class PLATFORM_API DEV_FAMILY_MANAGER {
public:
  /// The family named `name` ("Kestrel", "Kestrel II", "Osprey", "Merlin", "Harrier",
  /// "Default"), or DEV_FAMILY_UNKNOWN.
  DEV_FAMILY_ENUM get_family_enum_by_string(const std::string& name) const;
  /// The name of `family`; "" for an unknown one.
  const char* get_family_name(DEV_FAMILY_ENUM family) const;
};
