//------------------------------------------------------------------------------
// morva_attr_checker.h
// Checks attribute texts with the synthesis library and collects what it answers.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_result.h"

#include <memory>
#include <string>

class MORVA_ATTR_PROJECT;
class MORVA_STRING_TABLE;

/// Runs attribute texts through the library the way a front end does, one at a time: each
/// through a new elaboration context initialized for the attribute's entity in a small
/// in-memory project, and its entity or instance registration. Copies out the messages the
/// library posts and the assignments the context exports.
///
/// Invariants: the library is started and the project exists for the checker's lifetime
/// (so one checker exists at a time in a process); every message posted during `check`
/// belongs to that attribute; an internal error of the library ends only that check. One
/// message listener serves every check; a message posted while no check runs is shown on
/// standard error as the library shows a message nobody listens to.
class MORVA_ATTR_CHECKER {
public:
  /// Starts the library with the checker's own string table, which the checks leave
  /// empty: their contexts intern in the project's names (MORVA_ATTR_PROJECT).
  MORVA_ATTR_CHECKER();
  /// Stops the library.
  ~MORVA_ATTR_CHECKER();
  MORVA_ATTR_CHECKER(const MORVA_ATTR_CHECKER&) = delete;
  MORVA_ATTR_CHECKER& operator=(const MORVA_ATTR_CHECKER&) = delete;

  // --- Settings -----------------------------------------------------------------------------

  /// Puts the settings catalogue in file `path` in force; false with the reason in `error`.
  static bool load_settings(const std::string& path, std::string& error);

  // --- Checking -----------------------------------------------------------------------------

  /// Checks one attribute as an entity or instance attribute, as `site` says.
  MORVA_ATTR_RESULT check(const MORVA_ATTR_SITE& site) { return check(MORVA_ATTR_SITE(site)); }
  /// As check, taking the site over into the result instead of copying it.
  MORVA_ATTR_RESULT check(MORVA_ATTR_SITE&& site);

private:
  class COLLECTOR;

  std::unique_ptr<MORVA_STRING_TABLE> m_string_table;
  std::unique_ptr<MORVA_ATTR_PROJECT> m_project;
  std::unique_ptr<COLLECTOR> m_collector; // the one message listener
};
