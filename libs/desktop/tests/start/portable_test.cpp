/*
 * Takes one scratch program folder through the outcomes of evaluate: portable mode off, on, and
 * off with a warning. Each step builds on the files the earlier ones left, so their order matters.
 */
#include "desktop/start/portable.hpp"

#include <gtest/gtest.h>

#include "testkit/scratch_dir.hpp"

namespace vl::desktop::portable {
namespace {

namespace fs = std::filesystem;

TEST(Portable, MarkersAndTheWriteTest) {
  testkit::ScratchDir scratch;
  const fs::path program = scratch.path();
  EXPECT_FALSE(evaluate(std::nullopt).data_folder);
  // A folder of the marker's name is no marker.
  fs::create_directory(program / "portable.txt");
  PortableState off = evaluate(program);
  EXPECT_FALSE(off.data_folder);
  // No marker is the normal case and gives no warning; one comes when a marker is found but its
  // data folder can't be used.
  EXPECT_FALSE(off.warning);
  ASSERT_TRUE(testkit::write_file(program / "Vellarin.portable", {}));
  EXPECT_EQ(find_marker(program), program / "Vellarin.portable");
  // The folder has to go first, as a file can't be created under a name that a folder holds.
  fs::remove(program / "portable.txt");
  ASSERT_TRUE(testkit::write_file(program / "portable.txt", {}));
  EXPECT_EQ(find_marker(program), program / "portable.txt");  // the first choice wins

  // A stale probe passes and is gone afterwards.
  fs::create_directory(program / "VellarinData");
  ASSERT_TRUE(testkit::write_file(program / "VellarinData" / ".write-test", base::as_bytes("old")));
  const PortableState on = evaluate(program);
  EXPECT_EQ(on.data_folder, program / "VellarinData");
  EXPECT_FALSE(on.warning);
  EXPECT_FALSE(fs::exists(program / "VellarinData" / ".write-test"));

  // A data folder that cannot be made: the user folders, with the reason.
  fs::remove_all(program / "VellarinData");
  // A plain file under the folder's name stops even root, which permission bits would not.
  ASSERT_TRUE(testkit::write_file(program / "VellarinData", base::as_bytes("a file in the way")));
  const PortableState failed = evaluate(program);
  EXPECT_FALSE(failed.data_folder);
  ASSERT_TRUE(failed.warning);
  EXPECT_EQ(failed.warning->marker, program / "portable.txt");
  EXPECT_EQ(failed.warning->folder, program / "VellarinData");
  // The system's reason is taken from the warning itself, so the check doesn't depend on its
  // wording; the last check makes sure that it isn't empty.
  EXPECT_EQ(failed.warning->text(), "portable mode is off: " + (program / "portable.txt").string() +
                                        " was found, but " + (program / "VellarinData").string() +
                                        " can't be written (" + failed.warning->error +
                                        "); settings are kept in the user folder instead");
  EXPECT_FALSE(failed.warning->error.empty());
}

}  // namespace
}  // namespace vl::desktop::portable
