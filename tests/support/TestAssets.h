#pragma once

// Every test sees this header (through the tests' precompiled header, or forced in): the
// game's assets folder of this checkout. The path itself lives in one generated source file,
// so that no other file's compilation depends on where the checkout is.

namespace tb_test {

/// Absolute path of the source tree's assets folder.
const char* AssetsRoot();

}  // namespace tb_test

/// The assets folder, as a C string.
#define TB_TEST_ASSETS (::tb_test::AssetsRoot())
