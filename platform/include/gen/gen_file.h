//------------------------------------------------------------------------------
// gen_file.h
// General-utility stand-in: finding files on the tool's search path, and paths relative
// to the project directory.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include <string>
#include <vector>

/// Looks for `file` on the search path: a relative `file` is tried in every search
/// directory in order ("dir/file"), an absolute one as it is. A candidate is found when it
/// was made known with gen_add_known_file or exists on disk. Returns the first candidate
/// found, or `file` unchanged when none is (also for null, which gives "").
PLATFORM_API std::string gen_find_file(const char* file);
/// As gen_find_file for a std::string.
PLATFORM_API std::string gen_find_file(const std::string& file);

/// `path` relative to the project directory when it lies inside it ("<dir>/rest" gives
/// "rest"); otherwise `path` unchanged. Without a project directory, `path` unchanged.
PLATFORM_API std::string gen_get_relative_path_if_starts_with_project_dir(const std::string& path);

//------------------------------------------------------------------------------
// Setting up (hosts, tests, examples)
//------------------------------------------------------------------------------

/// Sets the project directory (no trailing separator needed; empty means none).
PLATFORM_API void gen_set_project_dir(const std::string& dir);
/// The project directory, empty when none.
PLATFORM_API const std::string& gen_get_project_dir();
/// Replaces the search path.
PLATFORM_API void gen_set_search_path(const std::vector<std::string>& dirs);
/// Makes `path` count as an existing file for gen_find_file without touching the disk.
PLATFORM_API void gen_add_known_file(const std::string& path);
/// Forgets the search path, the project directory and the known files.
PLATFORM_API void gen_reset_file_settings();
/// Number of gen_find_file calls since the last reset (lets tests count searches).
PLATFORM_API int gen_find_file_call_count();
