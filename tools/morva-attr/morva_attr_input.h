//------------------------------------------------------------------------------
// morva_attr_input.h
// Reading the sources, the settings file and standard input: whole texts within a size
// limit, with a clear fault, naming the input, for what cannot be read or is no text.
//------------------------------------------------------------------------------
#pragma once

#include <cstdint>
#include <istream>
#include <string>

/// The largest input read unless --max-size says otherwise: 1 GiB.
constexpr std::uint64_t MORVA_ATTR_DEFAULT_MAX_SIZE = std::uint64_t(1) << 30;

/// The contents of one input, or why there are none.
struct MORVA_ATTR_INPUT_TEXT {
  bool ok = false;   ///< true when `text` holds the whole input
  std::string text;  ///< the contents
  std::string error; ///< when not ok: "NAME: what is wrong"
};

/// Checks, without reading it, that `path` can be an input: it exists, is a regular file
/// or a pipe (after symbolic links), and a regular file is at most `max_size` bytes.
/// Devices such as /dev/zero (on Windows NUL, CON, COM1), directories and sockets are
/// refused, since reading them would never end or means nothing. `ok` false with the fault in
/// `error`.
MORVA_ATTR_INPUT_TEXT morva_attr_check_file(const std::string& path, std::uint64_t max_size);

/// Reads file `path` whole after morva_attr_check_file. A read error, more than `max_size`
/// bytes (a pipe can hold any amount) and a NUL byte (binary data, not a source) are
/// faults, found as soon as the offending chunk is read, so a huge or endless input is
/// never held whole.
MORVA_ATTR_INPUT_TEXT morva_attr_read_file(const std::string& path,
                                           std::uint64_t max_size = MORVA_ATTR_DEFAULT_MAX_SIZE);

/// Reads `in` whole as one attribute text named `name`; one final line end is dropped. NUL
/// bytes and more than `max_size` bytes are faults, found as they are read.
MORVA_ATTR_INPUT_TEXT
morva_attr_read_attribute_stream(std::istream& in, const std::string& name,
                                 std::uint64_t max_size = MORVA_ATTR_DEFAULT_MAX_SIZE);
