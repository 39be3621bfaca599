//------------------------------------------------------------------------------
// fio_path.h
// File-path stand-in: paths, their extensions and the file types known by extension.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include <string>

/// Kinds of files the tool knows. The values are those of the tool's enumeration where the
/// library relies on one (81, the project settings file); the rest are ours.
enum FIO_FILE_TYPE : int {
  FIO_FILE_TYPE_UNKNOWN = 0,
  FIO_FILE_TYPE_VERILOG = 1,
  FIO_FILE_TYPE_SYSTEMVERILOG = 2,
  FIO_FILE_TYPE_VHDL = 3,
  FIO_FILE_TYPE_HEADER = 4,
  FIO_FILE_TYPE_TCL = 5,
  FIO_FILE_TYPE_SETTINGS_KSF = 81,
};

/// A file path as text. Nothing is checked against the file system.
class PLATFORM_API FIO_PATH {
public:
  FIO_PATH() = default;
  FIO_PATH(std::string path) : m_path(std::move(path)) {}
  FIO_PATH(const char* path) : m_path(path ? path : "") {}

  /// The path as given.
  const std::string& fullpath() const { return m_path; }
  /// The last component of the path (after the last '/' or '\\').
  std::string filename() const;
  /// Everything before the last component, without the separator; empty when none.
  std::string dirname() const;
  /// The text after the last '.' of the last component, without the dot; empty when none.
  std::string extension() const;
  /// Whether the path is empty.
  bool empty() const { return m_path.empty(); }

  bool operator==(const FIO_PATH& other) const { return m_path == other.m_path; }
  bool operator!=(const FIO_PATH& other) const { return m_path != other.m_path; }

private:
  std::string m_path;
};

/// The table from extensions to file types.
class PLATFORM_API FIO_EXTENSION_TYPE_INFO {
public:
  /// The file type of extension `extension` (without dot, matched case-insensitively), or
  /// FIO_FILE_TYPE_UNKNOWN.
  static FIO_FILE_TYPE get_extension_type(const std::string& extension);
};
