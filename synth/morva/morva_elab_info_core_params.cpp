// The elaboration context's parameters: values in both flows, their literal forms, the
// legality of parameter texts, relevant parameters and the rv2 defaults.
#include "morva_elab_info_core.h"

#include "morva_ddm_wrapper.h"
#include "morva_internal_error.h"
#include "morva_msgs.h"
#include "morva_string_table.h"

#include "acf/acf.h"
#include "cdb/cdb_sgate.h"
#include "cmp/cmp_facade.h"
#include "dev/dev_family_string.h"
#include "gtn/gtn_parameter.h"
#include "hdb/hdb_component_schema.h"
#include "hdb/hdb_option.h"
#include "hdb/hdb_parameter.h"
#include "hdb/hdb_section.h"

#include <fmt/printf.h>

#include <cstring>
#include <set>
#include <strings.h>

// Resolves the parameters of the current design entity to value texts, checks such texts against a
// type, and records the parameters found relevant. A lookup enters at get_parameter_value, which
// picks the hierarchy-database or the design-data-model path by m_is_full_ddm_flow; both end in
// post_process_param_value_and_type, which interns the text and either reports its type or wraps
// it as a literal. Which source wins depends on whether the entity is the top one and on its
// design-unit type. The rv2 name set is shared process-wide and must be filled by
// initialize_rv2_params before a name is tested against it. The legality checks use no lookup
// state.
MORVA_UNIT_REGISTRATION()

namespace {

//------------------------------------------------------------------------------
// Parameter type codes
//------------------------------------------------------------------------------

constexpr int TYPE_UNSIGNED_INTEGER = 530;
constexpr int TYPE_SIGNED_INTEGER = 531;
constexpr int TYPE_STRING = 532;
constexpr int TYPE_HEX = 533;
constexpr int TYPE_SIGNED_HEX = 534;
constexpr int TYPE_BINARY = 535;
constexpr int TYPE_SIGNED_BINARY = 536;
constexpr int TYPE_OCTAL = 537;
constexpr int TYPE_SIGNED_OCTAL = 538;
constexpr int TYPE_UNSIGNED_FLOAT = 541;
constexpr int TYPE_UNSIZED_BIT = 542;
constexpr int TYPE_SIGNED_FLOAT = 543;
constexpr int TYPE_ENUM = 544;
constexpr int TYPE_PHYSICAL = 546;
constexpr int TYPE_UNKNOWN = 547;
constexpr int TYPE_LEGACY_UNKNOWN = 415; // reported to callers as TYPE_UNKNOWN

// The same code typed as the enum, so that it can be assigned to type results directly; lookups
// report it when they have no value or no known type.
constexpr ACF_VARIABLE_TYPE_ENUM UNKNOWN_TYPE = static_cast<ACF_VARIABLE_TYPE_ENUM>(TYPE_UNKNOWN);

// Flag of a hierarchy-database assignment, and of a design-data-model constraint
// statement, that keeps an rv2 setting from counting as the parameter's value.
constexpr unsigned RV2_EXCLUDED_FLAG = 5;

// The literal prefix of a parameter type when its value is formatted; null for none.
const char* literal_prefix(int type) {
  // Signed and unsigned integers share one prefix, as do the floats, while based numbers mark the
  // signed form with a leading S. Strings, unsized bits and unknown types reach the default, so
  // their values stay bare.
  switch (type) {
  case TYPE_UNSIGNED_INTEGER:
  case TYPE_SIGNED_INTEGER:
    return "D";
  case TYPE_HEX:
    return "H";
  case TYPE_SIGNED_HEX:
    return "SH";
  case TYPE_BINARY:
    return "B";
  case TYPE_SIGNED_BINARY:
    return "SB";
  case TYPE_OCTAL:
    return "O";
  case TYPE_SIGNED_OCTAL:
    return "SO";
  case TYPE_UNSIGNED_FLOAT:
  case TYPE_SIGNED_FLOAT:
    return "F";
  case TYPE_ENUM:
    return "E";
  case TYPE_PHYSICAL:
    return "P";
  default:
    return nullptr;
  }
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_sign(char c) {
  return c == '+' || c == '-';
}

//------------------------------------------------------------------------------
// rv2 parameters
//------------------------------------------------------------------------------

// The rv2 names, held as the built-in texts themselves: a set of texts interned in some
// context's string table would dangle once that table is destroyed.
using RV2_SET = std::set<const char*, STL_CASE_INSENSITIVE_GREATER>;
// Empty means not yet filled, which is what initialize_rv2_params tests; a lookup before that
// finds no name.
RV2_SET morva_rv2_parameter_set;

// DEVICE_FAMILY is listed here but not in RV2_DEFAULTS, because its default is computed from the
// facade's current family instead of being a fixed text.
constexpr const char* RV2_NAMES[] = {"DEVICE_FAMILY", "STYLE",         "OPTIMIZE_FOR_SPEED",
                                     "CARRY_CHAIN",   "CASCADE_CHAIN", "ENABLE_CLK_LATENCY"};

struct RV2_DEFAULT {
  const char* name;
  const char* value;
};
constexpr RV2_DEFAULT RV2_DEFAULTS[] = {{"STYLE", "FAST"},
                                        {"OPTIMIZE_FOR_SPEED", "5"},
                                        {"CARRY_CHAIN", "MANUAL"},
                                        {"CASCADE_CHAIN", "MANUAL"},
                                        {"ENABLE_CLK_LATENCY", "OFF"}};

// Also false for a null name. Call initialize_rv2_params first, or every name is reported as not
// being rv2.
bool is_rv2_parameter(const char* name) {
  return name && morva_rv2_parameter_set.count(name) != 0;
}

// Design-unit types with a meaning for parameters.
bool is_rv2_unit(int unit_type) {
  return unit_type == 1 || unit_type == 4;
}
// These units fall back to the built-in rv2 values in the design-data-model lookup, and there the
// text UNUSED counts as no value. They are disjoint from the units of is_rv2_unit.
bool takes_rv2_defaults(int unit_type) {
  return unit_type == 2 || unit_type == 3;
}

// The first component parameter named `name` (exactly or folded), or null.
const CDB_SGATE_PARAMETER* find_component_parameter(const CDB_SGATE_COMPONENT* component,
                                                    const char* name, bool exact) {
  // The result points into the component, so it is usable only as long as the component keeps that
  // parameter. Positions are searched in ascending order, so the lowest one wins when two names
  // match, as can happen with folded matching of "Width" and "WIDTH".
  if (!name)
    return nullptr;
  for (int position = 0; position < component->get_parameter_count(); ++position) {
    const CDB_SGATE_PARAMETER* parameter = component->get_parameter_at_pos(position);
    const char* candidate = parameter->name.c_str();
    if (exact ? std::strcmp(candidate, name) == 0 : strcasecmp(candidate, name) == 0)
      return parameter;
  }
  return nullptr;
}

} // namespace

//------------------------------------------------------------------------------
// rv2 defaults
//------------------------------------------------------------------------------

bool morva_get_rv2_parameter_value(const char* name, boost::optional<std::string>& value,
                                   CMP_FACADE* facade, std::string* matched_name) {
  // On a false return neither value nor matched_name is touched, so a caller may pass an optional
  // it has already tried to fill.
  if (!name)
    return false;
  const char* found = nullptr;
  // Declared outside the branch because found may point into it until the text is copied into
  // value below.
  std::string family;
  if (std::strcmp(name, "DEVICE_FAMILY") == 0) {
    // The facade is needed for this one name; for other names it may be null.
    MORVA_ASSERT(facade != nullptr);
    family = dstr_get_user_string(facade->get_current_family());
    found = family.c_str();
  }
  // Names are compared with case here: "STYLE" yields "FAST", while "style" finds nothing.
  for (const RV2_DEFAULT& entry : RV2_DEFAULTS)
    if (!found && std::strcmp(name, entry.name) == 0)
      found = entry.value;
  if (!found)
    return false;
  value = std::string(found);
  if (matched_name)
    *matched_name = name;
  return true;
}

// Fills the shared set once; later calls return at once. It is const because it changes no member
// of the context, only the process-wide set.
void MORVA_ELAB_INFO_CORE::initialize_rv2_params() const {
  if (!morva_rv2_parameter_set.empty())
    return;
  morva_rv2_parameter_set.insert(std::begin(RV2_NAMES), std::end(RV2_NAMES));
}

//------------------------------------------------------------------------------
// Legality
//------------------------------------------------------------------------------

bool MORVA_ELAB_INFO_CORE::check_integer_parameter(const char* text, bool allow_sign) {
  // Accepts decimal digits after at most one leading sign, and that sign only if allow_sign is
  // set: "-12" passes as signed and fails as unsigned. An empty text passes, since the loop finds
  // nothing to reject.
  if (!text)
    return false;
  if (is_sign(*text)) {
    if (!allow_sign)
      return false;
    ++text;
  }
  for (; *text; ++text)
    if (!is_digit(*text))
      return false;
  return true;
}

// Accepts the bare digits of a number, without prefix or quotes. Signs are rejected even for the
// signed based types, because the same check serves both.
bool MORVA_ELAB_INFO_CORE::check_based_number_parameter(const char* text, int radix) {
  if (!text)
    return false;
  for (; *text; ++text) {
    // Folding to upper case first lets one range test below cover both "1f" and "1F".
    const char c = (*text >= 'a' && *text <= 'z') ? static_cast<char>(*text - 'a' + 'A') : *text;
    // An X digit is accepted in binary texts only and must be let through before the conversion,
    // which would reject it: "1x0" passes with radix 2 and fails with radix 16.
    if (radix == 2 && c == 'X')
      continue;
    int digit = 0;
    if (is_digit(c))
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    // Letters convert to 10 through 15, so this one comparison keeps them out of octal and binary;
    // "8" fails with radix 8 because 8 is not below it.
    if (digit >= radix)
      return false;
  }
  return true;
}

bool MORVA_ELAB_INFO_CORE::check_float_parameter(const char* text, bool allow_sign) {
  if (!text)
    return false;
  if (is_sign(*text)) {
    if (text[1] == '\0')
      return allow_sign;
    if (!allow_sign)
      return false;
    ++text;
  }
  // Stays set across an exponent, so a text holds one point at most: "1.5e+2" passes and
  // "1.5e+2.0" fails.
  bool seen_point = false;
  while (*text) {
    const char c = *text;
    if (is_digit(c)) {
      ++text;
    } else if (c == '.') {
      if (seen_point)
        return false;
      seen_point = true;
      ++text;
    } else if (c == 'e' || c == 'E') {
      // With "1e+5" the letter and the sign are skipped together and the scan resumes at 5; "1e5"
      // is rejected. Reading text[1] stays in bounds because text[0] is not the terminator.
      if (!is_sign(text[1])) // the exponent letter takes its sign with it
        return false;
      text += 2;
    } else {
      return false;
    }
  }
  return true;
}

bool MORVA_ELAB_INFO_CORE::check_unsized_bit_literal_parameter(const char* text) {
  if (!text)
    return false;
  // The bit may stand alone or in single quotes, so x and 'x' both pass, while 2 or a
  // two-character text fails.
  const std::size_t length = std::strlen(text);
  char bit = 0;
  if (length == 1)
    bit = text[0];
  else if (length == 3 && text[0] == '\'' && text[2] == '\'')
    bit = text[1];
  else
    return false;
  // strchr also matches the terminating null of its list, so a zero character has to be excluded
  // separately.
  return bit != 0 && std::strchr("01xXzZ", bit) != nullptr;
}

bool MORVA_ELAB_INFO_CORE::check_parameter_values_legality(const char* value,
                                                           ACF_VARIABLE_TYPE_ENUM type) {
  // The switch is on the integer code because some accepted codes have no named constant here. A
  // null value fails for each type, either in the helper or in the any-text case.
  switch (static_cast<int>(type)) {
  case TYPE_UNSIGNED_INTEGER:
    return check_integer_parameter(value, false);
  case TYPE_SIGNED_INTEGER:
    return check_integer_parameter(value, true);
  case TYPE_HEX:
  case TYPE_SIGNED_HEX:
    return check_based_number_parameter(value, 16);
  case TYPE_BINARY:
  case TYPE_SIGNED_BINARY:
    return check_based_number_parameter(value, 2);
  case TYPE_OCTAL:
  case TYPE_SIGNED_OCTAL:
    return check_based_number_parameter(value, 8);
  case TYPE_UNSIGNED_FLOAT:
    return check_float_parameter(value, false);
  case TYPE_SIGNED_FLOAT:
    return check_float_parameter(value, true);
  case TYPE_UNSIZED_BIT:
    return check_unsized_bit_literal_parameter(value);
  case TYPE_STRING:
  case 539:
  case 540:
  case TYPE_ENUM:
  case 545:
  case TYPE_PHYSICAL:
  case TYPE_UNKNOWN:
  case TYPE_LEGACY_UNKNOWN:
    return value != nullptr; // any text
  default:
    msg_vdebug_impl(MSG_D_LEVEL_2, "Unsupported parameter type");
    return false;
  }
}

//------------------------------------------------------------------------------
// Values
//------------------------------------------------------------------------------

int MORVA_ELAB_INFO_CORE::design_unit_type() const {
  // The entity must be set before any lookup that branches on the unit type. The plain integer
  // allows comparison with the numeric unit codes used here.
  MORVA_ASSERT(m_entity != nullptr);
  return static_cast<int>(m_entity->get_type());
}

// The presence of out_type selects the form of the result. With it, the caller gets the plain text
// and the type separately; without it, the type is folded into the text, so hex 1F comes back as
// H"1F". Non-null results are interned, so value may point to a local string of the caller.
const char* MORVA_ELAB_INFO_CORE::post_process_param_value_and_type(
    const char* value, ACF_VARIABLE_TYPE_ENUM type, ACF_VARIABLE_TYPE_ENUM* out_type) const {
  if (out_type) {
    if (!value) {
      *out_type = UNKNOWN_TYPE;
      return nullptr;
    }
    *out_type = type == TYPE_LEGACY_UNKNOWN ? UNKNOWN_TYPE : type;
    return intern(value);
  }
  if (!value)
    return nullptr;
  const char* prefix = literal_prefix(type);
  if (!prefix)
    return intern(value);
  // The buffer is shared, so value must not point into it: it is cleared before value is appended.
  // Its contents are interned before it is cleared again, so the result does not depend on it.
  std::string& literal = morva_temp_buffer;
  literal.clear();
  literal.append(prefix).append("\"").append(value).append("\"");
  const char* result = intern(literal.c_str(), literal.size());
  literal.clear();
  return result;
}

const char* MORVA_ELAB_INFO_CORE::get_parameter_value(const char* name, int position,
                                                      ACF_VARIABLE_TYPE_ENUM* out_type,
                                                      std::string* out_origin) const {
  // Preset so that the caller sees a defined type even when nothing is found. The origin is passed
  // on in the design-data-model flow alone; the other flow leaves out_origin untouched.
  if (out_type)
    *out_type = UNKNOWN_TYPE;
  if (m_is_full_ddm_flow)
    return get_parameter_value_ddm(name, position, out_type, out_origin);
  return get_parameter_value_hdb(name, position, out_type);
}

const char* MORVA_ELAB_INFO_CORE::get_parameter_value_hdb(const char* name, int position,
                                                          ACF_VARIABLE_TYPE_ENUM* out_type) const {
  const char* found_value = nullptr;
  ACF_VARIABLE_TYPE_ENUM found_type = UNKNOWN_TYPE;
  // A null parameter leaves the result as it was, so a failed component search can be passed in
  // directly.
  auto take = [&](const CDB_SGATE_PARAMETER* parameter) {
    if (!parameter)
      return;
    // Borrowed from the component, not copied; the final post-processing interns it before it is
    // returned.
    found_value = parameter->value.c_str();
    found_type = parameter->type;
  };
  auto lookup = [&](HDB_PARAMETER::SEARCH_MODE mode) {
    return HDB_PARAMETER::get_option(m_iname, name, mode);
  };

  const int unit_type = design_unit_type();
  HDB_OPTION* option = nullptr;
  // The top entity has no instantiating component to ask, so its values come from the database
  // alone.
  if (get_is_top_entity()) {
    if (!is_rv2_unit(unit_type)) {
      option = lookup(HDB_PARAMETER::SEARCH_MODE_1);
    } else {
      // Must precede the is_rv2_parameter test below, which finds nothing in an unfilled set.
      initialize_rv2_params();
      option = lookup(HDB_PARAMETER::SEARCH_MODE_2);
      if (option && is_rv2_parameter(name) &&
          option->get_assignment()->test_flag(RV2_EXCLUDED_FLAG, nullptr))
        option = nullptr;
    }
  } else if (m_sgate_comp->test_flag(CDB_SGATE_COMPONENT::FLAG_POSITIONAL_PARAMETERS)) {
    // Position -1 stands for no position and finds nothing in this branch. With three component
    // parameters, position 2 is taken from the component, while position 3 goes to the database,
    // except for unit types 1 and 4, which then have no value.
    MORVA_ASSERT_TEXT(position >= -1, "position of parameter must start from 0");
    if (position >= 0 && position < m_sgate_comp->get_parameter_count())
      take(m_sgate_comp->get_parameter_at_pos(position));
    else if (position >= 0 && !is_rv2_unit(unit_type))
      option = lookup(HDB_PARAMETER::SEARCH_MODE_1);
  } else if (unit_type == 4 || unit_type == 1) {
    // With neither bit set the component is not searched and the database alone decides, in a
    // different search mode.
    const bool exact = check_flag(MODE_MATCH_COMPONENT_PARAMETERS_EXACT);
    const bool folded = check_flag(MODE_MATCH_COMPONENT_PARAMETERS_FOLDED);
    if (exact || folded) {
      // Only type 4 matches exactly; type 1 matches folded with either bit.
      take(find_component_parameter(m_sgate_comp, name, unit_type == 4 && exact));
      // Asked even when the component had a match: an option that passes the path test below
      // replaces the component's value and type.
      option = lookup(HDB_PARAMETER::SEARCH_MODE_6);
    } else {
      option = lookup(HDB_PARAMETER::SEARCH_MODE_2);
    }
  } else {
    option = lookup(HDB_PARAMETER::SEARCH_MODE_1);
  }

  if (option) {
    HDB_ASSIGNMENT* assignment = option->get_assignment();
    // A name with a leading blank (other than a binding) is set for one instance path.
    const bool path_bound = name && name[0] == ' ' && std::strncmp(name, " bind", 5) != 0;
    // On a path mismatch the option is ignored, but a value already taken from the component
    // stands. Names starting with " bind" skip the path comparison.
    if (!path_bound || m_hpath == assignment->get_target_path()) {
      // A parameter assignment carries the parameter type as its variable.
      found_value = intern(assignment->get_value_str(nullptr).c_str());
      found_type = assignment->get_variable();
    }
  }
  return post_process_param_value_and_type(found_value, found_type, out_type);
}

const char* MORVA_ELAB_INFO_CORE::get_parameter_value_ddm(const char* name, int position,
                                                          ACF_VARIABLE_TYPE_ENUM* out_type,
                                                          std::string* out_origin) const {
  if (out_type)
    *out_type = UNKNOWN_TYPE;
  DDM_MODULE* module = get_ddm_module();
  // Used for messages only. The module may still be null here, since the top entity is resolved
  // without one.
  const std::string module_name = module ? module->get_name() : std::string("<none>");
  if (!name) {
    const std::string text =
        fmt::sprintf("Positional arguments are not supported. Position %d, DDM module %s", position,
                     module_name);
    MORVA_INTERNAL_ERROR(text.c_str());
  }

  boost::optional<std::string> found;
  ACF_VARIABLE_TYPE_ENUM found_type = UNKNOWN_TYPE;
  const int unit_type = design_unit_type();
  if (get_is_top_entity()) {
    boost::optional<GTN_ASGN_CACHE::ASGN_INFO> info =
        gtn_get_global_parameter_asgn_info(MORVA_DDM_WRAPPER::get_ddm_db(), name);
    if (info) {
      found = info->get_string_value();
      // For unit types 1 and 4, an rv2 setting whose statement carries the excluded flag is
      // treated as not set, matching the hierarchy-database lookup.
      if (is_rv2_unit(unit_type)) {
        initialize_rv2_params();
        if (is_rv2_parameter(name) && info->get_stmt()->test_flag(RV2_EXCLUDED_FLAG))
          found.reset();
      }
    }
    // found_type is still unknown here, so a global value is returned without a literal prefix,
    // and a caller asking for the type gets TYPE_UNKNOWN.
    return post_process_param_value_and_type(found ? found->c_str() : nullptr, found_type,
                                             out_type);
  }

  MORVA_ASSERT_TEXT(module != nullptr, "mod");
  // A typed value counts; an untyped one is dropped. The ordered parameter is asked for
  // only when the named one gives no value at all.
  auto take = [&](const boost::optional<GTN_PARAMETER_VALUE>& parameter) {
    if (parameter->type == 0)
      return;
    if (out_type)
      *out_type = parameter->type;
    found = parameter->value;
    found_type = parameter->type;
  };
  if (boost::optional<GTN_PARAMETER_VALUE> rtl = gtn_get_rtl_parameter(module, name, out_origin))
    take(rtl);
  else if (boost::optional<GTN_PARAMETER_VALUE> ordered =
               gtn_get_ordered_parameter(module, position, out_origin))
    take(ordered);
  // Also reached when the named or ordered parameter existed but was dropped as untyped. The
  // default leaves found_type unknown, so it comes back bare, and a hit stores the parameter name
  // in out_origin.
  if (!found && takes_rv2_defaults(unit_type))
    morva_get_rv2_parameter_value(name, found, m_facade, out_origin);

  if (found) {
    // Checked after the defaults, so a filtered value is not replaced by one: the caller gets
    // null, and post-processing resets the type to unknown even though take already stored one.
    if (*found == "UNUSED" && takes_rv2_defaults(unit_type)) {
      msg_vdebug_impl(MSG_D_LEVEL_2, "Filtering out value %s for parameter %s on module %s", *found,
                      name, module_name);
      found.reset();
    } else {
      msg_vdebug_impl(MSG_D_LEVEL_2, "Found parameter %s = %s (type %s) on module %s", name, *found,
                      acf_get_variable_user_name(found_type), module_name);
    }
  }
  return post_process_param_value_and_type(found ? found->c_str() : nullptr, found_type, out_type);
}

// Gives where a top-level setting was made, and an empty string for other entities, other unit
// types or a name without a setting. In the design-data-model flow the form is file name, colon
// and line number, as in "top.src:12".
std::string MORVA_ELAB_INFO_CORE::get_parameter_origin(const char* name) const {
  if (!get_is_top_entity() || !is_rv2_unit(design_unit_type()))
    return std::string();
  if (m_is_full_ddm_flow) {
    boost::optional<GTN_ASGN_CACHE::ASGN_INFO> info =
        gtn_get_global_parameter_asgn_info(MORVA_DDM_WRAPPER::get_ddm_db(), name);
    if (!info)
      return std::string();
    return info->get_stmt()->get_file_name() + ":" +
           std::to_string(info->get_stmt()->get_file_lineno());
  }
  HDB_OPTION* option = HDB_PARAMETER::get_option(m_iname, name, HDB_PARAMETER::SEARCH_MODE_2);
  return option ? std::string(option->get_assignment()->get_origin_str()) : std::string();
}

//------------------------------------------------------------------------------
// Relevant parameters
//------------------------------------------------------------------------------

void MORVA_ELAB_INFO_CORE::register_relevant_parameter(const char* name, const char* value,
                                                       ACF_VARIABLE_TYPE_ENUM type, bool flag,
                                                       bool second_flag) const {
  MORVA_ASSERT_TEXT(name != nullptr, "param_name != 0");
  MORVA_ASSERT_TEXT(value != nullptr, "value != 0");
  MORVA_ASSERT(m_relevant_parameter_list != nullptr);
  // The record keeps the value and type as given, before any parsing, so set_clone_info can pass
  // them through this method again. second_flag is not recorded; that replay passes false for it.
  m_relevant_parameter_list->push_back(
      std::make_unique<PARAM_OPTION_SET>(PARAM_OPTION_SET{name, value, type, flag}));
  // Start as copies of the arguments, so a value with a known type reaches the schema unchanged;
  // only an unknown type is worked out from the text.
  ACF_VARIABLE_TYPE_ENUM parsed_type = type;
  std::string parsed_value = value;
  if (type == TYPE_UNKNOWN)
    HDB_PARAMETER::get_parsed_value_and_type(value, &parsed_type, &parsed_value);
  // Checked after the record was appended, so a component schema must already be current whenever
  // a parameter is registered, including during a replay from a clone information.
  MORVA_ASSERT(m_curr_comp_schema.get() != nullptr);
  m_curr_comp_schema.get()->create_parameter(name, parsed_value.c_str(), nullptr, parsed_type, flag,
                                             second_flag);
}
