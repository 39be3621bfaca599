//------------------------------------------------------------------------------
// input_test.cpp
// Reading inputs: whole files, faults that name the input, standard input as one text.
//------------------------------------------------------------------------------
#include "morva_attr_input.h"
#include "test_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// A scratch folder for one test, removed afterwards.
class InputFiles : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture for each test and calls this before the body, so m_dir is set
  // by the time write() uses it. The running test's name is part of the folder name, which keeps
  // two tests of this fixture out of each other's files.
  void SetUp() override {
    m_dir =
        std::filesystem::temp_directory_path() /
        ("morva_attr_input_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_dir);
  }
  // Deletes the whole tree. A symbolic link inside it is removed as a link, so the one to
  // /dev/zero made further down leaves the device alone.
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::string write(const std::string& name, const std::string& contents) {
    std::string path = (m_dir / name).string();
    // Binary mode keeps "\r\n" and NUL bytes as given on every system. The unnamed stream dies at
    // the end of this statement, which flushes and closes the file before its path is handed to a
    // reader.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  std::filesystem::path m_dir;
};

TEST_F(InputFiles, ReadsTheWholeFileUnchanged) {
  // Holds a CRLF and an empty last line, so both line end conversion and trimming would show. A
  // file keeps its final line ends, while the attribute stream tested below drops one.
  std::string contents = "module m;\r\nendmodule\n\n";
  MORVA_ATTR_INPUT_TEXT text = morva_attr_read_file(write("m.v", contents));
  EXPECT_TRUE(text.ok);
  EXPECT_EQ(text.text, contents);
}

TEST_F(InputFiles, EmptyFileIsReadable) {
  // An empty text with ok set: callers must tell failure by ok, not by an empty text.
  MORVA_ATTR_INPUT_TEXT text = morva_attr_read_file(write("e.v", ""));
  EXPECT_TRUE(text.ok);
  EXPECT_EQ(text.text, "");
}

TEST_F(InputFiles, FaultsNameTheInput) {
  std::string missing = (m_dir / "missing.v").string();
  // The length is passed because a string built from the bare literal would stop at the NUL:
  // "module" is 6 bytes, the NUL the 7th, "m;" makes 9.
  std::string binary = write("b.v", std::string("module\0m;", 9));
  struct {
    std::string path;
    std::string fault;
  } cases[] = {
      {missing, missing + ": No such file or directory"},
      {m_dir.string(), m_dir.string() + ": is a directory"},
      {binary, binary + ": is not a text file (it holds NUL bytes)"},
  };
  // The fault is compared whole, so the path must lead it exactly as the caller spelled it.
  for (const auto& row : cases) {
    MORVA_ATTR_INPUT_TEXT text = morva_attr_read_file(row.path);
    EXPECT_FALSE(text.ok) << row.path;
    EXPECT_EQ(text.error, row.fault);
  }
}

// At most one line end goes, either "\n" or "\r\n" as a unit: "X = 1\n\n" keeps its first "\n",
// and a line end inside the text stays.
TEST(StandardInput, DropsOneFinalLineEnd) {
  struct {
    std::string in;
    std::string text;
  } cases[] = {
      {"-name X on\n", "-name X on"},
      {"-name X on\r\n", "-name X on"},
      {"X = 1\n\n", "X = 1\n"},
      {"", ""},
      {"a\nb", "a\nb"},
  };
  for (const auto& row : cases) {
    std::istringstream in(row.in);
    // "<stdin>" is only the label that faults begin with; the bytes come from the stream.
    MORVA_ATTR_INPUT_TEXT text = morva_attr_read_attribute_stream(in, "<stdin>");
    EXPECT_TRUE(text.ok);
    EXPECT_EQ(text.text, row.text);
  }
}

// A stream opened on a directory opens fine and fails on the first read: a fault, not an
// empty text.
TEST(StandardInput, AFailingReadIsAFault) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows does not open a directory as a file stream";
#endif
  std::ifstream in(std::filesystem::temp_directory_path());
  // Stops here if the folder did not open, since the failure below has to come from the read.
  ASSERT_TRUE(in.is_open());
  MORVA_ATTR_INPUT_TEXT text = morva_attr_read_attribute_stream(in, "<stdin>");
  EXPECT_FALSE(text.ok);
  EXPECT_EQ(text.error, "<stdin>: cannot be read");
}

TEST(StandardInput, NulBytesAreAFault) {
  // Six bytes with the NUL second; without the length the text would be just "X" and pass as
  // valid.
  std::istringstream in(std::string("X\0 = 1", 6));
  MORVA_ATTR_INPUT_TEXT text = morva_attr_read_attribute_stream(in, "<stdin>");
  EXPECT_FALSE(text.ok);
  EXPECT_EQ(text.error, "<stdin>: is not text (it holds NUL bytes)");
}

} // namespace

namespace {

TEST_F(InputFiles, DevicesSocketsAndOversizedFilesAreRefusedUnread) {
  // 100 bytes against a limit of 99 is one too many; the last check passes 100 and succeeds, so
  // the limit itself is still allowed.
  std::string big = write("big.v", std::string(100, 'x'));
  struct CASE {
    std::string path;
    std::string fault;
  };
  std::vector<CASE> cases = {
      {MORVA_TEST_DEVICE, MORVA_TEST_DEVICE + ": is not a regular file or a pipe"},
      {big, big + ": is larger than the size limit of 99 bytes (see --max-size)"},
  };
#ifdef _WIN32
  // The device in its full spelling; symbolic links need a privilege there.
  cases.push_back({"\\\\.\\NUL", "\\\\.\\NUL: is not a regular file or a pipe"});
#else
  // The name looks like a source file, so the kind of file has to be judged by what the link leads
  // to.
  std::string link = (m_dir / "zero.v").string();
  std::filesystem::create_symlink("/dev/zero", link);
  cases.push_back({link, link + ": is not a regular file or a pipe"});
#endif
  for (const auto& row : cases) {
    // The check alone and the full read must give the same fault for the same path and limit.
    EXPECT_EQ(morva_attr_check_file(row.path, 99).error, row.fault);
    EXPECT_EQ(morva_attr_read_file(row.path, 99).error, row.fault);
  }
  EXPECT_TRUE(morva_attr_read_file(big, 100).ok);
}

// A sparse file of 2 GiB: its first chunk holds NUL bytes, so it is refused at once, not
// after reading it whole.
TEST_F(InputFiles, NulBytesStopTheReadAtTheFirstChunk) {
  std::string path = (m_dir / "sparse.v").string();
  { std::ofstream(path, std::ios::binary) << "module m;\n"; }
  // Growing a file fills it with zero bytes, so NULs follow directly after the 10 bytes written.
  std::filesystem::resize_file(path, std::uintmax_t(2) << 30);
  // A limit of 4 GiB lets the 2 GiB file past the size check, leaving the NUL bytes as the reason.
  // The call after it uses the default limit of 1 GiB, and there the size is reported instead.
  MORVA_ATTR_INPUT_TEXT text = morva_attr_read_file(path, std::uint64_t(4) << 30);
  EXPECT_EQ(text.error, path + ": is not a text file (it holds NUL bytes)");
  EXPECT_EQ(morva_attr_read_file(path).error,
            path + ": is larger than the size limit of 1073741824 bytes (see --max-size)");
}

TEST(StandardInput, EndlessOrHugeInputStopsAtTheLimit) {
  // A stream does not tell its size beforehand, so the limit has to be applied while reading: 5000
  // bytes pass 4096.
  std::istringstream in(std::string(5000, 'x'));
  MORVA_ATTR_INPUT_TEXT text = morva_attr_read_attribute_stream(in, "<stdin>", 4096);
  EXPECT_EQ(text.error, "<stdin>: is larger than the size limit of 4096 bytes (see --max-size)");
#ifndef _WIN32 // Windows has no device that gives endless bytes
  // Under the default limit the NUL bytes are reported, not the size, so they are looked for
  // before the limit is reached.
  std::ifstream zero("/dev/zero", std::ios::binary);
  EXPECT_EQ(morva_attr_read_attribute_stream(zero, "<stdin>").error,
            "<stdin>: is not text (it holds NUL bytes)");
#endif
}

} // namespace
