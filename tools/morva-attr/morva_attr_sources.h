//------------------------------------------------------------------------------
// morva_attr_sources.h
// Where the sources of a run come from besides the command line itself: EDA command
// files (-f) and folders searched for HDL sources.
//------------------------------------------------------------------------------
#pragma once

#include <string>
#include <vector>

/// Nesting of command files beyond which an -f is refused.
inline constexpr int MORVA_ATTR_MAX_COMMAND_FILE_DEPTH = 16;

/// Arguments with every "-f FILE" (or "-F FILE") replaced by the arguments FILE holds, or
/// what is wrong.
struct MORVA_ATTR_EXPANDED_ARGS {
  std::vector<std::string> args; ///< valid when `error` is empty
  std::string error;             ///< the fault, naming the command file
};

/// Replaces each "-f FILE" in `args` (before a "--") by the contents of FILE: arguments
/// separated by blanks and line ends, "//" and "#" comments to the line end, double quotes
/// around an argument with blanks, a backslash taking the next character as it is (on
/// Windows only a quote or a blank, since there it also separates folders: "C:\rtl\a.v"). In a
/// command file, relative source paths, -I and +incdir+ folders and nested -f files are taken from
/// the command file's folder; values of options that take one (-e TEXT, -D NAME, --settings FILE,
/// ...) are kept as written. A command file that cannot be read, one that includes itself, and
/// nesting deeper than MORVA_ATTR_MAX_COMMAND_FILE_DEPTH are faults.
MORVA_ATTR_EXPANDED_ARGS morva_attr_expand_command_files(const std::vector<std::string>& args);

/// The Verilog and VHDL sources (known extensions only) in folder `dir` and all its
/// subfolders, in byte order of their paths with every separator taken as '/'
/// (morva_attr_path_less), so that every run, on Windows or Linux, lists them alike. Verilog
/// headers (".vh", ".svh") are left out: they are read where a source includes them, in
/// that source's context, and reading them on their own would check their attributes twice
/// and out of context. Symbolic links to folders are not followed (a link loop cannot make
/// the search endless), and folders that cannot be read are passed over.
std::vector<std::string> morva_attr_sources_in_folder(const std::string& dir);
