//------------------------------------------------------------------------------
// morva_attr_condition.h
// The SystemVerilog condition of `ifdef, `ifndef and `elsif: "(EXPRESSION)" of macro names.
//------------------------------------------------------------------------------
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

/// Nesting of parentheses and "!" beyond which a condition is refused, so that a hostile
/// line cannot exhaust the stack.
inline constexpr int MORVA_ATTR_MAX_CONDITION_DEPTH = 64;

/// Reads the condition "(EXPRESSION)" at byte `pos` of `text` (at its "("): macro names
/// joined with "!", "&&", "||", "->" and "<->" (loosest last) and parentheses; a name is
/// true when `defined` says so. `pos` ends after it. Never passes a line end. Nothing when
/// the condition cannot be read; `pos` then stands where reading stopped.
std::optional<bool> morva_attr_read_condition(std::string_view text, std::size_t& pos,
                                              const std::function<bool(std::string_view)>& defined);
