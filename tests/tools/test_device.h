//------------------------------------------------------------------------------
// test_device.h
// A character device of the system the tests run on, to give where a source is expected.
//------------------------------------------------------------------------------
#pragma once

#include <string>

/// A device that is no source: reading it would never end (Linux' /dev/zero) or means
/// nothing (Windows' NUL).
#ifdef _WIN32
inline const std::string MORVA_TEST_DEVICE = "NUL";
#else
inline const std::string MORVA_TEST_DEVICE = "/dev/zero";
#endif
