//------------------------------------------------------------------------------
// morva_attr_macro.h
// Verilog text macros: what a `define holds, and the text a use of it stands for.
//------------------------------------------------------------------------------
#pragma once

#include "morva_attr_source_map.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// A formal argument of a macro, with its default text when it has one.
struct MORVA_ATTR_FORMAL {
  std::string name;                ///< as written in the `define
  bool has_default = false;        ///< "NAME = DEFAULT" was written
  MORVA_ATTR_SPELLED default_text; ///< the default, spelled where the `define stands
};

/// A text macro.
///
/// Invariant: `formals` is empty unless `function_like`; `body` has no line continuations
/// left (each stands as the line end it continues) and no trailing blanks.
struct MORVA_ATTR_MACRO {
  bool function_like = false;             ///< defined with an argument list
  std::vector<MORVA_ATTR_FORMAL> formals; ///< in order
  MORVA_ATTR_SPELLED body;                ///< the text, spelled where the `define stands
};

/// An actual argument of a use: bytes [begin, end) of the text the use stands in.
struct MORVA_ATTR_ACTUAL {
  std::size_t begin = 0; ///< first byte
  std::size_t end = 0;   ///< past the last byte; equal to `begin` when left empty
};

/// Appends to `out` the body of `macro` with each formal replaced by its actual (bytes of
/// `text`, whose runs are `segments`), or by its default when the actual is empty or
/// missing. "``" joins the text on its two sides, "`\"" stands for a quote (formals
/// between two of them are replaced too) and "`\\`\"" for an escaped quote; in an
/// ordinary string nothing is replaced. Body characters keep the place where the body
/// spells them and are marked as brought in by expansion `id`; argument characters keep
/// the place of the use.
void morva_attr_substitute(const MORVA_ATTR_MACRO& macro, std::string_view text,
                           const std::vector<MORVA_ATTR_SEGMENT>& segments,
                           const std::vector<MORVA_ATTR_ACTUAL>& actuals, std::int32_t id,
                           MORVA_ATTR_SPELLED& out);
