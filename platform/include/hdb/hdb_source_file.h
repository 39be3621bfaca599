//------------------------------------------------------------------------------
// hdb_source_file.h
// Hierarchy-database source file: a design file with its type, library, flag word and
// compile attributes.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "acf/acf_types.h"
#include "fio/fio_path.h"
#include "hdb/hdb_gen_enum_flag.h"

#include <map>
#include <string>
#include <vector>

class HDB_NAMESPACE;

/// A source file of a project. Created by HDB_NAMESPACE::create_source_file, which owns it.
/// Invariants: the full name is fixed at creation; the library is null or a text of its own.
class PLATFORM_API HDB_SOURCE_FILE {
public:
  /// Kind of file as the hierarchy database names it.
  enum TYPE : int {
    TYPE_UNKNOWN = 0,
    TYPE_VERILOG = 1,
    TYPE_SYSTEMVERILOG = 2,
    TYPE_VHDL = 3,
    TYPE_HEADER = 4,
    TYPE_TCL = 5,
    TYPE_SETTINGS = 6,
  };

  /// Bits of the flag word. Only the numbers the library reads are named; every number
  /// below 32 names one bit.
  enum FLAG_ENUM : unsigned char {
    FLAG_COMPILER_FILE = 5,          ///< made by the compiler
    FLAG_ENCRYPTED = 8,              ///< encrypted by the designer
    FLAG_COMPILER_LIBRARY_FILE = 12, ///< one of the compiler's own library files
    FLAG_ENCRYPTED_IP = 13,          ///< encrypted intellectual property
    FLAG_IP_GENERATED = 18,          ///< written by an IP generator
  };

  using FLAGS = HDB_GEN_ENUM_FLAG<FLAG_ENUM, unsigned>;

  HDB_SOURCE_FILE(std::string fullpath, TYPE type);
  virtual ~HDB_SOURCE_FILE() = default;
  HDB_SOURCE_FILE(const HDB_SOURCE_FILE&) = delete;
  HDB_SOURCE_FILE& operator=(const HDB_SOURCE_FILE&) = delete;

  // --- Conversions of file types ---
  /// The HDB type of file type `type`; TYPE_UNKNOWN when it has none.
  static TYPE fio_type_to_hdb_type(FIO_FILE_TYPE type);
  /// The file type of HDB type `type`; FIO_FILE_TYPE_UNKNOWN when it has none.
  static FIO_FILE_TYPE hdb_type_to_fio_type(TYPE type);

  // --- Names ---
  /// The full path; out may be null. Returns whether the path is not empty.
  bool get_fullpath(std::string* out) const;
  /// The full path.
  const std::string& get_filename() const { return m_fullpath; }
  /// The path as the designer wrote it (relative to the project directory when inside it).
  const std::string& get_unmodified_filename() const { return m_unmodified; }
  /// The library, or null when the file has none.
  const char* get_library() const { return m_has_library ? m_library.c_str() : nullptr; }
  /// Sets the library; null takes it away.
  void set_library(const char* library);

  // --- Types and attributes ---
  TYPE get_type() const { return m_type; }
  FIO_FILE_TYPE get_fio_type() const { return m_fio_type; }
  void set_fio_type(FIO_FILE_TYPE type) { m_fio_type = type; }
  FIO_FILE_TYPE get_fio_user_type() const { return m_fio_user_type; }
  void set_fio_user_type(FIO_FILE_TYPE type) { m_fio_user_type = type; }
  int get_analyze_order() const { return m_analyze_order; }
  void set_analyze_order(int order) { m_analyze_order = order; }
  unsigned get_ipcp_core_id() const { return m_core_id; }
  void set_ipcp_core_id(unsigned id) { m_core_id = id; }
  const std::vector<unsigned>& get_ipcp_source_core_ids() const { return m_source_core_ids; }
  void set_ipcp_source_core_ids(const std::vector<unsigned>& ids) { m_source_core_ids = ids; }
  const std::string& get_include_files() const { return m_include_files; }
  void set_include_files(const std::string& files) { m_include_files = files; }
  /// The MD5 digest text into `out` (may be null); empty until set.
  void get_md5_digest(std::string* out) const;
  void set_md5_digest(const std::string& digest) { m_md5 = digest; }
  /// The extra text given at creation (passed through, not interpreted).
  const std::string& get_extra() const { return m_extra; }
  void set_extra(const std::string& extra) { m_extra = extra; }
  /// The file text given at creation (passed through, not interpreted).
  const std::string& get_text() const { return m_text; }
  void set_text(const std::string& text) { m_text = text; }

  // --- Flag word ---
  const FLAGS& get_flag() const { return m_flags; }
  void set_flags(const FLAGS& flags) { m_flags = flags; }
  bool test_flag(unsigned char flag) const { return m_flags.test(FLAG_ENUM(flag)); }
  void set_flag(unsigned char flag) { m_flags.set(FLAG_ENUM(flag)); }
  void clear_flag(unsigned char flag) { m_flags.clear(FLAG_ENUM(flag)); }
  /// Makes this file's flag word equal to `other`'s.
  void adopt_flag(const HDB_SOURCE_FILE* other) { m_flags = other->m_flags; }

  // --- Arguments (per-file settings) ---
  /// The argument of kind `kind` into *out; returns whether there is one. *out is not
  /// changed when there is none.
  bool get_argument_value(ACF_ARGUMENT_TYPE_ENUM kind, const char** out) const;
  /// Sets the argument of kind `kind` (null value refused); returns whether it was set.
  bool add_argument(ACF_ARGUMENT_TYPE_ENUM kind, const char* value);

private:
  std::string m_fullpath;
  std::string m_unmodified;
  std::string m_library;
  bool m_has_library = false;
  TYPE m_type;
  FIO_FILE_TYPE m_fio_type;
  FIO_FILE_TYPE m_fio_user_type = FIO_FILE_TYPE_UNKNOWN;
  int m_analyze_order = 0;
  unsigned m_core_id = 0;
  std::vector<unsigned> m_source_core_ids;
  std::string m_include_files;
  std::string m_md5;
  std::string m_extra;
  std::string m_text;
  FLAGS m_flags;
  std::map<int, std::string> m_arguments;
};
