//------------------------------------------------------------------------------
// morva_attr_input.cpp
//------------------------------------------------------------------------------
#include "morva_attr_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

MORVA_ATTR_INPUT_TEXT fault(const std::string& name, const std::string& what) {
  MORVA_ATTR_INPUT_TEXT result;
  result.error = name + ": " + what;
  return result;
}

// Reads what is left of `in`; false on a read error. Read through the stream's own
// functions, which turn a failing read of the buffer into the bad state (copying the buffer
// with "<<" would take it for the end of input). Standard input reads through the C stream,
// which keeps its error there ("-" given a directory, for one).
bool read_all(std::istream& in, std::string& text) {
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  bool stdin_failed = &in == &std::cin && std::ferror(stdin);
  return !in.bad() && !stdin_failed;
}

bool holds_nul(const std::string& text) {
  return text.find('\0') != std::string::npos;
}

} // namespace

MORVA_ATTR_INPUT_TEXT morva_attr_read_file(const std::string& path) {
  std::error_code code;
  if (std::filesystem::is_directory(path, code))
    return fault(path, "is a directory");
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return fault(path, errno != 0 ? std::strerror(errno) : "cannot be opened");
  MORVA_ATTR_INPUT_TEXT result;
  if (!read_all(in, result.text))
    return fault(path, "cannot be read");
  if (holds_nul(result.text))
    return fault(path, "is not a text file (it holds NUL bytes)");
  result.ok = true;
  return result;
}

MORVA_ATTR_INPUT_TEXT morva_attr_read_attribute_stream(std::istream& in, const std::string& name) {
  MORVA_ATTR_INPUT_TEXT result;
  if (!read_all(in, result.text))
    return fault(name, "cannot be read");
  if (holds_nul(result.text))
    return fault(name, "is not text (it holds NUL bytes)");
  if (!result.text.empty() && result.text.back() == '\n')
    result.text.pop_back();
  if (!result.text.empty() && result.text.back() == '\r')
    result.text.pop_back();
  result.ok = true;
  return result;
}
