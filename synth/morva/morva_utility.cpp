// Text orderings and the settings-file test.
#include "morva_utility.h"

#include "fio/fio_path.h"
#include "morva_internal_error.h"

// Compares C strings without regard to ASCII case, and recognizes a settings file by the type its
// path's extension maps to.
MORVA_UNIT_REGISTRATION()

int stl_ascii_stricmp(const char* lhs, const char* rhs) {
  // Null sorts before every string, even an empty one; two nulls are equal.
  if (!lhs || !rhs)
    return (lhs ? 1 : 0) - (rhs ? 1 : 0);
  auto fold = [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? u + 32 : static_cast<int>(u);
  };
  for (;; ++lhs, ++rhs) {
    int l = fold(*lhs);
    int r = fold(*rhs);
    if (l != r || l == 0)
      return l - r;
  }
}

bool is_ksf_file(const std::string& path) {
  FIO_PATH fio_path(path);
  return FIO_EXTENSION_TYPE_INFO::get_extension_type(fio_path.extension()) ==
         FIO_FILE_TYPE_SETTINGS_KSF;
}
