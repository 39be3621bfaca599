// Search path, project directory and the files known without the disk.
#include "gen/gen_file.h"

#include <filesystem>
#include <unordered_set>

namespace {
// Resolves file names against a search path and shortens paths below the project directory. All
// functions work on one process-wide settings object, which gen_reset_file_settings replaces as a
// whole, call counter included. A lookup accepts a candidate that was registered as known or that
// is a regular file on disk.
struct GEN_FILE_SETTINGS {
  std::string project_dir;
  std::vector<std::string> search_path;
  std::unordered_set<std::string> known_files;
  int find_calls = 0;
};

GEN_FILE_SETTINGS& settings() {
  static GEN_FILE_SETTINGS instance;
  return instance;
}

// A drive prefix counts by its colon alone, so "C:a.v" is absolute too.
bool is_absolute(const std::string& path) {
  return !path.empty() &&
         (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

bool file_exists(const std::string& path) {
  // Known files match by exact text, so they must be registered in the form gen_find_file builds:
  // directory, "/", file.
  if (settings().known_files.count(path))
    return true;
  // The error_code overload makes an unreadable path count as absent instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::string without_trailing_separator(std::string dir) {
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
    dir.pop_back();
  return dir;
}
} // namespace

std::string gen_find_file(const std::string& file) {
  ++settings().find_calls;
  if (file.empty() || is_absolute(file))
    return file;
  for (const std::string& dir : settings().search_path) {
    std::string candidate = without_trailing_separator(dir) + "/" + file;
    if (file_exists(candidate))
      return candidate;
  }
  // A miss returns the name unchanged, so callers cannot tell it from an empty or absolute input.
  return file;
}

std::string gen_find_file(const char* file) {
  return gen_find_file(std::string(file ? file : ""));
}

std::string gen_get_relative_path_if_starts_with_project_dir(const std::string& path) {
  const std::string& dir = settings().project_dir;
  if (dir.empty() || path.size() <= dir.size() + 1 || path.compare(0, dir.size(), dir) != 0)
    return path;
  // A common prefix is not enough: with "/proj", the path "/proj/a.v" gives "a.v", but
  // "/proj2/a.v" has '2' here and stays whole.
  char separator = path[dir.size()];
  if (separator != '/' && separator != '\\')
    return path;
  return path.substr(dir.size() + 1);
}

void gen_set_project_dir(const std::string& dir) {
  settings().project_dir = dir.empty() ? dir : without_trailing_separator(dir);
}

const std::string& gen_get_project_dir() {
  return settings().project_dir;
}

void gen_set_search_path(const std::vector<std::string>& dirs) {
  settings().search_path = dirs;
}

void gen_add_known_file(const std::string& path) {
  settings().known_files.insert(path);
}

void gen_reset_file_settings() {
  settings() = GEN_FILE_SETTINGS();
}

int gen_find_file_call_count() {
  return settings().find_calls;
}
