// Files and error posting of the object streams.
#include "pdb/pdb_stream.h"

#include "msg/msg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Reads and writes whole files as byte vectors, ends the life of loaded objects and posts errors
// as messages. The file functions return false on failure and describe it through file_error,
// which does nothing when the caller passed no PDB_ERROR. They post nothing themselves: showing
// the problem takes a separate call to pdb_post_error with the filled error.
void file_error(PDB_ERROR* error, const std::string& problem) {
  if (!error)
    return;
  error->m_problem = problem;
  error->m_path.clear();
  error->m_offset = 0;
  error->m_text = "Cannot access the object stream: " + problem;
}
} // namespace

// The destructor runs for every object, but only memory from raw_alloc is freed; an object inside
// a chunk leaves its memory to the chunk.
void pdb_destroy_object(const PDB_LOADED_OBJECT& object) {
  object.m_class->destruct(object.m_object);
  if (!object.m_in_chunk)
    object.m_class->raw_free(object.m_object);
}

bool pdb_read_file(const std::string& path, std::vector<unsigned char>& bytes, PDB_ERROR* error) {
  bytes.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    file_error(error, "cannot open \"" + path + "\" for reading: " + std::strerror(errno));
    return false;
  }
  unsigned char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  // A zero count from fread means either end of file or an error, so ferror decides, and it must
  // run before fclose. After a failure, bytes keeps what was read so far.
  bool ok = !std::ferror(file);
  std::fclose(file);
  if (!ok)
    file_error(error, "cannot read \"" + path + "\"");
  return ok;
}

bool pdb_write_file(const std::string& path, const std::vector<unsigned char>& bytes,
                    PDB_ERROR* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    file_error(error, "cannot open \"" + path + "\" for writing: " + std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing flushes buffered data and can fail even when fwrite succeeded. The call stands left of
  // && so that the file is closed after a short write too.
  ok = std::fclose(file) == 0 && ok;
  if (!ok)
    file_error(error, "cannot write \"" + path + "\"");
  return ok;
}

void pdb_post_error(const PDB_ERROR& error) {
  MSG_E message;
  message.fill_args("%1!s!", error.m_text.c_str());
  message.post();
}
