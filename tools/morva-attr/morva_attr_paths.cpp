//------------------------------------------------------------------------------
// morva_attr_paths.cpp
//------------------------------------------------------------------------------
#include "morva_attr_paths.h"

#include <algorithm>
#include <cctype>

namespace {

#ifdef _WIN32
constexpr bool WINDOWS_NAMES = true;
constexpr char NATIVE_SEPARATOR = '\\';
#else
constexpr bool WINDOWS_NAMES = false;
constexpr char NATIVE_SEPARATOR = '/';
#endif

// "C:" at the start of `path`.
bool starts_with_drive(const std::string& path) {
  // The size test guards both index reads, and the cast is needed because std::isalpha is
  // undefined for negative char values.
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

char generic(char c) {
  return morva_attr_is_path_separator(c) ? '/' : c;
}

} // namespace

bool morva_attr_is_path_separator(char c) {
  return c == '/' || (WINDOWS_NAMES && c == '\\');
}

bool morva_attr_is_rooted_path(const std::string& path) {
  if (path.empty())
    return false;
  // A drive alone is enough: "C:top.v" counts as rooted on Windows, so joining never puts a folder
  // before it.
  return morva_attr_is_path_separator(path[0]) || (WINDOWS_NAMES && starts_with_drive(path));
}

std::string morva_attr_folder_of(const std::string& path) {
  auto last = std::find_if(path.rbegin(), path.rend(), morva_attr_is_path_separator);
  // Counts the characters up to and including the last separator: 4 for "rtl/top.v", 0 when there
  // is none.
  std::size_t size = static_cast<std::size_t>(path.rend() - last);
  if (WINDOWS_NAMES && size == 0 && starts_with_drive(path))
    size = 2; // "C:top.v" is top.v in drive C's current folder
  return path.substr(0, size);
}

std::string morva_attr_join_path(const std::string& folder, const std::string& name) {
  if (folder.empty() || name.empty() || morva_attr_is_rooted_path(name))
    return name;
  // A separator after a bare "C:" would change the meaning from the drive's current folder to its
  // root.
  bool ends_folder = morva_attr_is_path_separator(folder.back()) ||
                     (WINDOWS_NAMES && folder.size() == 2 && starts_with_drive(folder));
  return ends_folder ? folder + name : folder + NATIVE_SEPARATOR + name;
}

bool morva_attr_path_less(const std::string& a, const std::string& b) {
  // Comparing as unsigned char puts bytes above 0x7F after ASCII even where char is signed. On
  // Windows, names differing only in separator style are equivalent.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(generic(x)) < static_cast<unsigned char>(generic(y));
  });
}
