// Path splitting and the extension table.
#include "fio/fio_path.h"

#include <cctype>
#include <cstring>

namespace {
// Splits paths by text alone, without touching the disk, and maps extensions to file types. Both
// slash kinds count as separators, and the three path methods cut at the last one.
std::size_t last_separator(const std::string& path) {
  return path.find_last_of("/\\");
}
} // namespace

std::string FIO_PATH::filename() const {
  std::size_t sep = last_separator(m_path);
  return sep == std::string::npos ? m_path : m_path.substr(sep + 1);
}

std::string FIO_PATH::dirname() const {
  std::size_t sep = last_separator(m_path);
  return sep == std::string::npos ? std::string() : m_path.substr(0, sep);
}

std::string FIO_PATH::extension() const {
  std::string name = filename();
  // Searching only the file name keeps directory dots out: "a.b/c" has no extension, "x.tar.gz"
  // gives "gz".
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Expects the extension without its dot, as extension() returns it; ".v" would be unknown.
FIO_FILE_TYPE FIO_EXTENSION_TYPE_INFO::get_extension_type(const std::string& extension) {
  struct ENTRY {
    const char* extension;
    FIO_FILE_TYPE type;
  };
  static const ENTRY table[] = {
      {"v", FIO_FILE_TYPE_VERILOG},        {"vlg", FIO_FILE_TYPE_VERILOG},
      {"sv", FIO_FILE_TYPE_SYSTEMVERILOG}, {"vhd", FIO_FILE_TYPE_VHDL},
      {"vhdl", FIO_FILE_TYPE_VHDL},        {"vh", FIO_FILE_TYPE_HEADER},
      {"svh", FIO_FILE_TYPE_HEADER},       {"tcl", FIO_FILE_TYPE_TCL},
      {"ksf", FIO_FILE_TYPE_SETTINGS_KSF},
  };
  std::string lower;
  // The cast to unsigned char matters: std::tolower is undefined for negative values other than
  // EOF.
  for (char c : extension)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const ENTRY& e : table)
    if (lower == e.extension)
      return e.type;
  return FIO_FILE_TYPE_UNKNOWN;
}
