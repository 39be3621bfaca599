//------------------------------------------------------------------------------
// morva_attr_message_place.cpp
//------------------------------------------------------------------------------
#include "morva_attr_message_place.h"

// Compares the record with the site's start and, on a match with a positive column, replaces file,
// line and column together, since the token may lie on another line.
void morva_attr_place_message(const MORVA_ATTR_SITE& site, MSG_RECORD& record) {
  if (record.file != site.file || record.line != site.line || record.column <= 0)
    return;
  MORVA_ATTR_PLACE place = morva_attr_place_in_text(site, record.column, record.related);
  record.file = place.file;
  record.line = place.line;
  record.column = place.column;
}
