// The message catalogue: texts, ids, the load-time registrar, the debug channel.
#include "morva_msgs.h"

#include "morva_internal_error.h"

// Builds the library's user messages and prints its debug text. Load-time statics register the
// message ids with their severities, and each factory returns a newly allocated message, its text
// filled from a format with numbered inserts and stamped with one of those ids. The errors share
// one helper, while the single warning first asks whether its id is suppressed. The debug
// functions at the end work apart from the catalogue, under the channel name "MORVA".
MORVA_UNIT_REGISTRATION()

namespace {

// Raise this only together with both tables below: with a larger count and no new entries they
// would still compile, padded with zeros, and the registrar would be given those too.
constexpr int MSG_COUNT = 14;

const MSG_ID morva_msg_ids[MSG_COUNT] = {271000, 271001, 271002, 271003, 271004, 271005, 271006,
                                         271007, 271008, 271009, 271010, 271011, 271012, 271013};

// Paired with the ids by position: entry 1, the only warning, belongs to 271001, so an id inserted
// in the middle needs its type inserted at the same place.
const MSG_POST_TYPE morva_msg_types[MSG_COUNT] = {
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_WARNING, MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,   MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,   MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR,
    MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR};

// Every id is known to the message service from library load to unload.
const MSG_ID_REGISTRAR morva_msg_registrar(morva_msg_ids, morva_msg_types, MSG_COUNT);

// Builds an error: default report, text and arguments, id.
template <typename... ARGS>
MSG_E* make_error(MSG_ID id, const char* format, const ARGS&... args) {
  MSG_E* msg = new MSG_E(nullptr);
  // The pack may be empty, as for INCOMPLETE_PT2PT; otherwise the arguments must follow the
  // numbering of the inserts in the format.
  msg->fill_args(format, args...);
  msg->set_id(id);
  return msg;
}

} // namespace

MSG_E* MSG_MORVA::E::INVALID_ATTR_NAME(const std::string& name) {
  // As in every text here, the part after the last slash is E or W, then MORVA_ and the factory's
  // name; keep them in step when renaming.
  return make_error(271000,
                    "Can't process assignment. Attribute name \"%1!s!\" is illegal -- use a "
                    "legal attribute for assignment in TOVARI_ATTRIBUTE "
                    "assignment./EMORVA_INVALID_ATTR_NAME",
                    name.c_str());
}

MSG_W* MSG_MORVA::W::OBSOLETE_ATTR_NAME(const std::string& name) {
  // Checked before anything is built. A suppressed id yields a MSG_W_NULL object and not a null
  // pointer, so the caller gets an object either way.
  if (MSG_INDEX::get_default_index().is_suppressed(271001))
    return new MSG_W_NULL();
  MSG_W* msg = new MSG_W(nullptr);
  msg->fill_args("Ignored obsolete assignment \"%1!s!\" in "
                 "tovari_attribute/WMORVA_OBSOLETE_ATTR_NAME",
                 name.c_str());
  msg->set_id(271001);
  return msg;
}

// The value fills insert 1 and the name insert 2, so "7" and "X" read as value "7" for attribute
// "X". Swapped arguments would still compile, since both are strings.
MSG_E* MSG_MORVA::E::INVALID_ATTR_VALUE(const std::string& value, const std::string& name) {
  return make_error(271002,
                    "Can't process assignment. Attribute value \"%1!s!\" for attribute "
                    "\"%2!s!\" is illegal -- use a legal attribute value for assignment in "
                    "TOVARI_ATTRIBUTE assignment./EMORVA_INVALID_ATTR_VALUE",
                    value.c_str(), name.c_str());
}

MSG_E* MSG_MORVA::E::INVALID_ATTR_SECTION(const std::string& section, const std::string& name) {
  return make_error(271003,
                    "Can't process assignment. Attribute section \"%1!s!\" for attribute "
                    "\"%2!s!\" is illegal -- use a legal attribute section for assignment in "
                    "TOVARI_ATTRIBUTE assignment./EMORVA_INVALID_ATTR_SECTION",
                    section.c_str(), name.c_str());
}

MSG_E* MSG_MORVA::E::PARSING_ERROR(const std::string& token, int column) {
  return make_error(271004,
                    "Can't process assignment. Attribute format is illegal -- parsing error "
                    "%1!s! (line %2!d!). Use legal format for TOVARI_ATTRIBUTE "
                    "assignment./EMORVA_PARSING_ERROR",
                    token.c_str(), column);
}

MSG_E* MSG_MORVA::E::FULLY_SPECIFIED(const std::string& source, const std::string& target) {
  return make_error(271005,
                    "Can't create assignment -- source \"%1!s!\" and destination \"%2!s!\" "
                    "already specified for point-to-point assignment/EMORVA_FULLY_SPECIFIED",
                    source.c_str(), target.c_str());
}

MSG_E* MSG_MORVA::E::INCOMPLETE_PT2PT() {
  return make_error(271006, "Can't create assignment -- point-to-point assignment does not "
                            "contain both source and destination "
                            "values/EMORVA_INCOMPLETE_PT2PT");
}

MSG_E* MSG_MORVA::E::MULTI_ASGN_SOURCE(const std::string& value) {
  return make_error(271007,
                    "Can't process assignment. Attribute format is illegal -- multiple source "
                    "values \"%1!s!\" specified for assignment using '-from' option. Use legal "
                    "format for TOVARI_ATTRIBUTE assignment./EMORVA_MULTI_ASGN_SOURCE",
                    value.c_str());
}

MSG_E* MSG_MORVA::E::MULTI_ASGN_TARGET(const std::string& value) {
  return make_error(271008,
                    "Can't process assignment. Attribute format is illegal -- multiple "
                    "destination values \"%1!s!\" specified for the assignment using '-to' "
                    "option. Use legal format for TOVARI_ATTRIBUTE "
                    "assignment./EMORVA_MULTI_ASGN_TARGET",
                    value.c_str());
}

MSG_E* MSG_MORVA::E::MULTI_ASGN_SECTION(const std::string& value) {
  return make_error(271009,
                    "Can't process assignment. Attribute format is illegal -- multiple section "
                    "identifier values \"%1!s!\" specified for the assignment using "
                    "'-section_id' option. Use legal format for TOVARI_ATTRIBUTE "
                    "assignment./EMORVA_MULTI_ASGN_SECTION",
                    value.c_str());
}

MSG_E* MSG_MORVA::E::BAD_ATTR_VALUE(const std::string& value) {
  return make_error(271010,
                    "Unrecognizable value %1!s! -- put the value within quotation "
                    "marks/EMORVA_BAD_ATTR_VALUE",
                    value.c_str());
}

MSG_E* MSG_MORVA::E::INVALID_ENTITY_ASGN(const std::string& name) {
  return make_error(
      271011, "Can't make global setting %1!s! using TOVARI_ATTRIBUTE/EMORVA_INVALID_ENTITY_ASGN",
      name.c_str());
}

MSG_E* MSG_MORVA::E::BAD_TOVARI_ATTRIBUTE(const std::string& attribute) {
  return make_error(271012,
                    "Can't process TOVARI_ATTRIBUTE \"%1!s!\" from design "
                    "file/EMORVA_BAD_TOVARI_ATTRIBUTE",
                    attribute.c_str());
}

MSG_E* MSG_MORVA::E::BAD_INST_TOVARI_ATTRIBUTE(const std::string& attribute,
                                               const std::string& instance) {
  return make_error(271013,
                    "Can't process TOVARI_ATTRIBUTE \"%1!s!\" on %2!s! from design "
                    "file/EMORVA_BAD_INST_TOVARI_ATTRIBUTE",
                    attribute.c_str(), instance.c_str());
}

bool msg_vdebug_is_enabled(MSG_D_LEVEL level) {
  // The order matters: the short circuit keeps the second call from being made before the message
  // service is initialized. Only when both tests pass is a probe built to ask about this channel
  // and level.
  if (!msg_initialized() || !MSG_D::debug_messages_enabled(nullptr))
    return false;
  MSG_D probe(nullptr);
  return probe.set_enabled("MORVA", level);
}

namespace {
// Turns variable arguments into the va_list that msg_local_vdebug takes; va_start and va_end must
// stay paired within this function.
void print_debug(MSG_D_LEVEL level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  msg_local_vdebug("MORVA", level, format, args);
  va_end(args);
}
} // namespace

void msg_vdebug_print(MSG_D_LEVEL level, const std::string& text) {
  // The text is passed as an argument and not as the format, so a percent sign in it, as in
  // "50%d", is printed literally instead of reading an argument that was never passed.
  print_debug(level, "%s", text.c_str());
}
