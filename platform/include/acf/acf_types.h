//------------------------------------------------------------------------------
// acf_types.h
// Settings-model enumerations. Settings and sections are named by integer codes that the
// settings catalogue defines; only the codes the library spells out are named here.
//------------------------------------------------------------------------------
#pragma once

/// Code of a setting (an assignment's name); 0 names none.
enum ACF_VARIABLE_TYPE_ENUM : int {
  ACF_VARIABLE_TYPE_NONE = 0,
  ACF_VARIABLE_TYPE_ANY_VALUE = 219,  ///< a setting that takes any value
  ACF_VARIABLE_TYPE_FAMILY = 417,     ///< the device family
  ACF_VARIABLE_TYPE_DEVICE = 777,     ///< the device
  ACF_VARIABLE_TYPE_NOT_ENTITY = 985, ///< exempt from the design-entity check
};

/// Code of a section kind; 0 means no section.
enum ACF_SECTION_TYPE_ENUM : int {
  ACF_SECTION_TYPE_NONE = 0,
  ACF_SECTION_TYPE_SOURCE_COMPONENT = 39, ///< assignment section of a source component
};

/// Code of one legal value of an enumerated setting; the settings catalogue defines them.
enum ACF_ENUM_VALUE_ENUM : int {
  ACF_ENUM_VALUE_NONE = 0,
};

/// Code of an argument attached to a source file (for example a compile option); the
/// argument kinds are the settings catalogue's, none is spelled out by the library.
enum ACF_ARGUMENT_TYPE_ENUM : int {
  ACF_ARGUMENT_TYPE_NONE = 0,
};
