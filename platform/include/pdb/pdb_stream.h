//------------------------------------------------------------------------------
// pdb_stream.h
// Serialization-library stand-in: saving an object graph to bytes or a file and
// loading it back.
//------------------------------------------------------------------------------
#pragma once

#include "platform_api.h"

#include "pdb/pdb_segment.h"

#include <string>
#include <vector>

/// Reads the whole file at `path` into `bytes`; false (with `error` filled) when it cannot.
PLATFORM_API bool pdb_read_file(const std::string& path, std::vector<unsigned char>& bytes,
                                PDB_ERROR* error);
/// Writes `bytes` to the file at `path`; false (with `error` filled) when it cannot.
PLATFORM_API bool pdb_write_file(const std::string& path, const std::vector<unsigned char>& bytes,
                                 PDB_ERROR* error);
/// Posts `error` as an error message of the serialization library.
PLATFORM_API void pdb_post_error(const PDB_ERROR& error);

/// Saves the graph under `root` (null saves a null root) through a segment of kind K into
/// `bytes`. Saving writes back only the values it read. False, with `error` filled when
/// given, when the graph cannot be stored (a class the segment kind does not carry, objects
/// nested too deep, an object of a class without sharing referenced twice).
template <class K, class T>
bool pdb_save(const T* root, std::vector<unsigned char>& bytes, PDB_ERROR* error = nullptr,
              unsigned int max_depth = PDB_DEFAULT_MAX_DEPTH) {
  PDB_SEGMENT_TEMPLATE<K> segment(max_depth);
  segment.begin_save(T::pdb_thunk(), bytes);
  T* pointer = const_cast<T*>(root);
  segment.transfer_pointer(pointer);
  bool saved = segment.finish_save(bytes);
  if (error)
    *error = segment.error();
  return saved;
}

/// Loads a graph saved by pdb_save<K, T> from the `size` bytes at `data` and returns its
/// root, which the caller owns (null for a stored null root). A stream that is not such a
/// graph is refused: the load returns null, `result->m_error` tells why and where (and is
/// posted unless the options say otherwise), and everything the load built is freed.
template <class K, class T>
T* pdb_load(const void* data, std::size_t size, PDB_LOAD_RESULT* result = nullptr,
            const PDB_LOAD_OPTIONS& options = PDB_LOAD_OPTIONS()) {
  PDB_SEGMENT_TEMPLATE<K> segment(data, size, options);
  T* root = nullptr;
  if (segment.begin_load(T::pdb_thunk()))
    segment.transfer_pointer(root);
  if (!segment.finish_load(result))
    return nullptr;
  return root;
}

/// Saves as pdb_save into the file at `path`.
template <class K, class T>
bool pdb_save_file(const T* root, const std::string& path, PDB_ERROR* error = nullptr) {
  std::vector<unsigned char> bytes;
  return pdb_save<K>(root, bytes, error) && pdb_write_file(path, bytes, error);
}

/// Loads as pdb_load from the file at `path`.
template <class K, class T>
T* pdb_load_file(const std::string& path, PDB_LOAD_RESULT* result = nullptr,
                 const PDB_LOAD_OPTIONS& options = PDB_LOAD_OPTIONS()) {
  std::vector<unsigned char> bytes;
  PDB_ERROR error;
  if (!pdb_read_file(path, bytes, &error)) {
    if (options.m_post_errors)
      pdb_post_error(error);
    if (result)
      result->m_error = error;
    return nullptr;
  }
  return pdb_load<K, T>(bytes.data(), bytes.size(), result, options);
}
