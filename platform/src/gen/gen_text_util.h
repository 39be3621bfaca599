//------------------------------------------------------------------------------
// gen_text_util.h
// Text helpers the stand-ins share (private to the platform).
//------------------------------------------------------------------------------
#pragma once

#include "gen/gen_string.h"

#include <string>

/// `text` with its ASCII letters lower-cased.
inline std::string gen_ascii_lower_copy(std::string text) {
  gen_tolower(&text[0]);
  return text;
}
