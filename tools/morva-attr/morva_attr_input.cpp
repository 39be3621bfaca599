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

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

// Whether `path` names a character device. On Windows the device names (NUL, CON, COM1,
// and "nul.v" too: a device name with any extension is the device) are unknown to the C
// runtime's file status, so the opened handle is asked, with no access asked for, so that
// nothing is read. Elsewhere the file status tells devices apart.
bool is_character_device([[maybe_unused]] const std::string& path) {
#ifdef _WIN32
  HANDLE handle =
      CreateFileW(fs::path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return false;
  bool device = GetFileType(handle) == FILE_TYPE_CHAR;
  CloseHandle(handle);
  return device;
#else
  return false;
#endif
}

MORVA_ATTR_INPUT_TEXT fault(const std::string& name, const std::string& what) {
  MORVA_ATTR_INPUT_TEXT result;
  result.error = name + ": " + what;
  return result;
}

std::string too_large(std::uint64_t max_size) {
  return "is larger than the size limit of " + std::to_string(max_size) + " bytes (see --max-size)";
}

enum class READ_OUTCOME { OK, READ_ERROR, HOLDS_NUL, TOO_LARGE };

// Reads what is left of `in` into `text`, chunk by chunk, stopping at the first chunk with
// a NUL byte or beyond `max_size`. Read through the stream's own functions, which turn a
// failing read of the buffer into the bad state (copying the buffer with "<<" would take it
// for the end of input). Standard input reads through the C stream, which keeps its error
// there ("-" given a directory, for one).
READ_OUTCOME read_all(std::istream& in, std::string& text, std::uint64_t max_size) {
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    std::size_t count = static_cast<std::size_t>(in.gcount());
    if (std::memchr(chunk, '\0', count))
      return READ_OUTCOME::HOLDS_NUL;
    if (text.size() + count > max_size)
      return READ_OUTCOME::TOO_LARGE;
    text.append(chunk, count);
  }
  bool stdin_failed = &in == &std::cin && std::ferror(stdin);
  return in.bad() || stdin_failed ? READ_OUTCOME::READ_ERROR : READ_OUTCOME::OK;
}

MORVA_ATTR_INPUT_TEXT outcome_of(READ_OUTCOME outcome, const std::string& name,
                                 std::uint64_t max_size, const char* what_holds_nul) {
  switch (outcome) {
  case READ_OUTCOME::READ_ERROR:
    return fault(name, "cannot be read");
  case READ_OUTCOME::HOLDS_NUL:
    return fault(name, what_holds_nul);
  case READ_OUTCOME::TOO_LARGE:
    return fault(name, too_large(max_size));
  case READ_OUTCOME::OK:
    break;
  }
  MORVA_ATTR_INPUT_TEXT result;
  result.ok = true;
  return result;
}

} // namespace

MORVA_ATTR_INPUT_TEXT morva_attr_check_file(const std::string& path, std::uint64_t max_size) {
  if (is_character_device(path))
    return fault(path, "is not a regular file or a pipe");
  std::error_code code;
  fs::file_status status = fs::status(path, code);
  if (code)
    return fault(path, code == std::errc::no_such_file_or_directory ? "No such file or directory"
                                                                    : code.message());
  if (fs::is_directory(status))
    return fault(path, "is a directory");
  if (!fs::is_regular_file(status) && !fs::is_fifo(status))
    return fault(path, "is not a regular file or a pipe");
  if (fs::is_regular_file(status)) {
    std::uintmax_t size = fs::file_size(path, code);
    if (!code && size > max_size)
      return fault(path, too_large(max_size));
  }
  MORVA_ATTR_INPUT_TEXT result;
  result.ok = true;
  return result;
}

MORVA_ATTR_INPUT_TEXT morva_attr_read_file(const std::string& path, std::uint64_t max_size) {
  MORVA_ATTR_INPUT_TEXT checked = morva_attr_check_file(path, max_size);
  if (!checked.ok)
    return checked;
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return fault(path, errno != 0 ? std::strerror(errno) : "cannot be opened");
  std::string text;
  std::error_code code;
  std::uintmax_t size = std::filesystem::file_size(path, code);
  if (!code && size <= max_size)
    text.reserve(static_cast<std::size_t>(size)); // one allocation, not a doubling's peak
  MORVA_ATTR_INPUT_TEXT result = outcome_of(read_all(in, text, max_size), path, max_size,
                                            "is not a text file (it holds NUL bytes)");
  if (result.ok)
    result.text = std::move(text);
  return result;
}

MORVA_ATTR_INPUT_TEXT morva_attr_read_attribute_stream(std::istream& in, const std::string& name,
                                                       std::uint64_t max_size) {
  std::string text;
  MORVA_ATTR_INPUT_TEXT result =
      outcome_of(read_all(in, text, max_size), name, max_size, "is not text (it holds NUL bytes)");
  if (!result.ok)
    return result;
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  if (!text.empty() && text.back() == '\r')
    text.pop_back();
  result.text = std::move(text);
  return result;
}
