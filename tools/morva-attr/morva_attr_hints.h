//------------------------------------------------------------------------------
// morva_attr_hints.h
// What would be right: the notes that follow a library message, drawn from the settings
// catalogue in force and the attribute's text.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_source_reader.h"

#include "msg/msg.h"

#include <string>
#include <vector>

/// The longest token the library's attribute scanner takes, in bytes.
constexpr std::size_t MORVA_ATTR_MAX_TOKEN_BYTES = 262144;

/// The notes for `record`, a message posted for the attribute at `site`: for 271002 the
/// legal values (or the kind) of the setting, for 271000 up to three nearest setting names
/// (case-insensitive edit distance, only when close), for 271003 that the setting takes no
/// sections, for 271010 the quoted form to write, for 271004 on a text with a token over
/// the scanner's limit that limit. Empty when there is nothing to add. The library's own
/// texts are read, never changed.
std::vector<std::string> morva_attr_hints(const MSG_RECORD& record, const MORVA_ATTR_SITE& site);

/// Up to `limit` setting names of the catalogue in force nearest to `name` (edit distance,
/// ignoring case), nearest first; a name is near when at most a third of its letters (at
/// least one, at most three) would have to change.
std::vector<std::string> morva_attr_nearest_settings(const std::string& name, std::size_t limit);

/// The values a setting takes, as one phrase: "ON or OFF", "an integer", "any text" or the
/// catalogue's legal values.
std::string morva_attr_value_phrase(const struct ACF_SETTING_INFO& setting);
