//------------------------------------------------------------------------------
// paths_test.cpp
// File names as written on the command line, in command files and in `include: rooted
// names, folders, joins and the order of listings, on Linux and on Windows.
//------------------------------------------------------------------------------
#include "morva_attr_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

#ifdef _WIN32
// The separator that a join adds on this system. Being a std::string, it lets "proj" + SEP join
// text, where two plain literals could not be added.
const std::string SEP = "\\";
#else
const std::string SEP = "/";
#endif

TEST(FilePaths, RootedNames) {
  // On Windows a name with a drive counts as rooted even without a slash, as in "C:x.v". Elsewhere
  // a backslash and a colon are ordinary characters of a file name, so the same spellings are
  // relative.
  struct {
    const char* path;
    bool rooted;
  } rows[] = {
      {"/abs/x.v", true},
      {"rtl/x.v", false},
      {"x.v", false},
      {"", false},
      {"./x.v", false},
#ifdef _WIN32
      {"\\abs\\x.v", true},
      {"C:\\rtl\\x.v", true},
      {"c:/rtl/x.v", true},
      {"C:x.v", true},
      {"\\\\server\\share\\x.v", true},
      {"rtl\\x.v", false},
#else
      {"\\abs\\x.v", false}, {"C:\\rtl\\x.v", false},
#endif
  };
  for (const auto& row : rows)
    EXPECT_EQ(morva_attr_is_rooted_path(row.path), row.rooted) << row.path;
}

TEST(FilePaths, FolderOfAName) {
  // The folder keeps its last separator, so folder and file name put together give the path back:
  // "a/b/" + "c.v". A name without a folder gives an empty text, not ".".
  struct {
    const char* path;
    const char* folder;
  } rows[] = {
      {"rtl/top.v", "rtl/"},   {"top.v", ""},
      {"/top.v", "/"},         {"a/b/c.v", "a/b/"},
#ifdef _WIN32
      {"rtl\\top.v", "rtl\\"}, {"C:\\p\\rtl/top.v", "C:\\p\\rtl/"},
      {"C:top.v", "C:"},       {"a/b\\c.v", "a/b\\"},
#else
      {"rtl\\top.v", ""},
#endif
  };
  for (const auto& row : rows)
    EXPECT_EQ(morva_attr_folder_of(row.path), row.folder) << row.path;
}

TEST(FilePaths, JoinKeepsWhatIsWrittenAndAddsTheSystemsSeparator) {
  // An empty name stays empty instead of naming the folder. A rooted name replaces the folder, and
  // a folder that ends in a separator gets no second one. "C:" gets none either, since "C:\a.v"
  // would be another place than "C:a.v".
  struct {
    std::string folder;
    std::string name;
    std::string joined;
  } rows[] = {
      {"proj", "rtl/a.v", "proj" + SEP + "rtl/a.v"},
      {"proj/", "a.v", "proj/a.v"},
      {"", "a.v", "a.v"},
      {"proj", "", ""},
      {"proj", "/abs/a.v", "/abs/a.v"},
#ifdef _WIN32
      {"proj\\", "a.v", "proj\\a.v"},
      {"C:\\proj", "C:\\lib\\a.v", "C:\\lib\\a.v"},
      {"C:\\proj", "\\lib\\a.v", "\\lib\\a.v"},
      {"C:", "a.v", "C:a.v"},
#endif
  };
  for (const auto& row : rows)
    EXPECT_EQ(morva_attr_join_path(row.folder, row.name), row.joined)
        << row.folder << " + " << row.name;
}

// The listing order treats every separator as '/': "a/x.v" comes before "aB.v" since '/'
// sorts before letters, though Windows' '\' does not.
TEST(FilePaths, ListingOrderIsTheSameOnEverySystem) {
  std::vector<std::string> names = {"rtl" + SEP + "b.v", "rtl" + SEP + "aB.v",
                                    "rtl" + SEP + "a" + SEP + "x.v", "rtl" + SEP + "a.v"};
  std::sort(names.begin(), names.end(), morva_attr_path_less);
  // After "rtl" and the separator the next differences decide: '.' is 46, '/' is 47, 'B' is 66.
  // Hence "a.v", "a/x.v", "aB.v", and "b.v" last. A raw '\' is 92 and would move "a\x.v" behind
  // "aB.v".
  std::vector<std::string> want = {"rtl" + SEP + "a.v", "rtl" + SEP + "a" + SEP + "x.v",
                                   "rtl" + SEP + "aB.v", "rtl" + SEP + "b.v"};
  EXPECT_EQ(names, want);
  // std::sort needs a strict order, in which a name is not less than itself; a "less or equal"
  // here could make it run out of bounds.
  EXPECT_FALSE(morva_attr_path_less("a.v", "a.v"));
  // A name that is the beginning of another comes first.
  EXPECT_TRUE(morva_attr_path_less("a", "a.v"));
}

} // namespace
