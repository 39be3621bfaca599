//------------------------------------------------------------------------------
// hdb_chip.h
// Hierarchy-database chips and their devices.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include <memory>
#include <string>

/// The device a chip is built on, named as the tool names devices.
class PLATFORM_API HDB_DEVICE {
public:
  explicit HDB_DEVICE(std::string name) : m_name(std::move(name)) {}
  const std::string& get_name() const { return m_name; }
  void set_name(const std::string& name) { m_name = name; }

private:
  std::string m_name;
};

/// A chip of the project; owns its device (which may be absent).
class PLATFORM_API HDB_CHIP {
public:
  explicit HDB_CHIP(std::string name) : m_name(std::move(name)) {}
  const std::string& get_name() const { return m_name; }
  /// The device, or null.
  HDB_DEVICE* get_device() const { return m_device.get(); }
  /// Gives the chip a device named `name` (replacing any); returns it.
  HDB_DEVICE* set_device(const std::string& name) {
    m_device = std::make_unique<HDB_DEVICE>(name);
    return m_device.get();
  }

private:
  std::string m_name;
  std::unique_ptr<HDB_DEVICE> m_device;
};
