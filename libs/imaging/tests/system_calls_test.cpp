/*
 * Probes libjpeg and TurboJPEG: each lambda loads its library by the file name passed in, calls
 * into it, and returns an empty string on success or else a message.
 */
#include <gtest/gtest.h>

#include <string>

#include "dct/libjpeg_calls.hpp"
#include "encode/turbojpeg_calls.hpp"
#include "testkit/system_calls_cases.hpp"

namespace vl::imaging::detail {
namespace {

TEST(ImagingSystemCalls, EachLibraryLoadsOnFirstUseOrNamesWhatIsMissing) {
  testkit::expect_system_calls({
      {kLibjpegFile,
       [](const char* file_name) -> std::string {
         auto jpeg = load_libjpeg(file_name);
         if (!jpeg) return jpeg.error();
         // Zeroed, so a non-null error_exit afterwards shows that the library wrote it.
         jpeg_error_mgr errors{};
         // The standard manager fills in its handlers.
         return jpeg->jpeg_std_error(&errors) == &errors && errors.error_exit != nullptr ? "" : "no error manager";
       }},
      {kTurbojpegFile,
       [](const char* file_name) -> std::string {
         auto tj = load_turbojpeg(file_name);
         if (!tj) return tj.error();
         tjhandle handle = tj->tjInitCompress();
         // Creation failed, so there is no handle to ask; null fetches the error text instead.
         if (handle == nullptr) return tj->tjGetErrorStr2(nullptr);
         tj->tjDestroy(handle);
         return "";
       }},
  });
}

}  // namespace
}  // namespace vl::imaging::detail
