//------------------------------------------------------------------------------
// morva_attr_sarif.h
// The SARIF 2.1.0 log of a run, for code-review and CI systems, written input by input.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_report.h"

#include <string>
#include <string_view>

/// A SARIF 2.1.0 log with one run: the tool "morva-attr" at `version` with one rule per
/// message id of the library (its catalogue text, arguments shown as <NAME>, as the rule's
/// description; its severity as the default level) and two of the tool's own ("reader" for
/// the reader's remarks, "internal" for an internal error of the library); one result per
/// message and per reader remark, with its physical location, and its notes (what would be
/// right, the attribute's related places, what it is attached to) as related locations.
/// Accepted assignments are not results: a review shows problems.
std::unique_ptr<MORVA_ATTR_WRITER> morva_attr_sarif_writer(std::ostream& out,
                                                           const std::string& version);

/// `path` as a SARIF artifact URI: relative paths stay relative ("/" separated, bytes
/// outside the URI's unreserved set percent-encoded), absolute ones become "file://" URIs.
/// Only the system's separators become "/" (a '\' in a Linux name is a character of it);
/// Windows names with a drive read "file:///C:/..." and server names "file://server/...".
std::string morva_attr_sarif_uri(const std::string& path);
