//------------------------------------------------------------------------------
// morva_attr_message_place.h
// Moves a library message about an attribute text to the source character it concerns.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_source_reader.h"

#include "msg/msg.h"

/// Puts `record`, posted while `site`'s text was checked, where the source spells what it
/// complains about. The library places a message found while reading the text at the
/// site's column plus its scanner's column, which stands just after the offending token
/// (the record's related text); that token's first character is found through the site's
/// spans, so escapes, doubled quotes, joined literals and macro bodies are followed. A
/// record placed elsewhere (another file or line, or no place) is left as it is.
void morva_attr_place_message(const MORVA_ATTR_SITE& site, MSG_RECORD& record);
