//------------------------------------------------------------------------------
// morva_attr_paths.h
// File names as the user writes them: which ones start from a folder, the folder part of
// a name, a name inside a folder, and one order of names on every system. Names are kept
// as written; only what is added (a separator between folder and name) is the system's
// own, so Windows names read "rtl\top.v" and Linux names "rtl/top.v".
//------------------------------------------------------------------------------
#pragma once

#include <string>

/// Whether `c` ends a folder in a file name: '/' everywhere, and '\' too on Windows.
bool morva_attr_is_path_separator(char c);

/// Whether `path` does not start from the current folder, so that it is never taken from
/// another folder: it starts with a separator, and on Windows also with a drive ("C:",
/// "C:\", "\\server\share").
bool morva_attr_is_rooted_path(const std::string& path);

/// The folder part of `path` with its last separator ("rtl/" of "rtl/top.v"), or the
/// empty string for a name without a folder.
std::string morva_attr_folder_of(const std::string& path);

/// `name` inside `folder`: `name` itself when either is empty or `name` is rooted;
/// otherwise the two joined by the system's separator, unless `folder` already ends with
/// a separator (or, on Windows, is a bare drive "C:").
std::string morva_attr_join_path(const std::string& folder, const std::string& name);

/// The order of file names in listings: byte order, with every separator taken as '/', so
/// that a folder's sources come in the same order on Windows and on Linux.
bool morva_attr_path_less(const std::string& a, const std::string& b);
