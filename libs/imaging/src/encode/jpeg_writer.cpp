// JPEG through TurboJPEG, which reports errors as text (no longjmp).
#include <turbojpeg.h>

#include "encode/writers.hpp"

namespace vl::imaging::detail {
namespace {

// Frees the compressor however the encoding ends.
class Compressor {
 public:
  Compressor() : handle_(tjInitCompress()) {}
  ~Compressor() {
    if (handle_ != nullptr) tjDestroy(handle_);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
  tjhandle get() const { return handle_; }

 private:
  tjhandle handle_;
};

}  // namespace

Encoded write_jpeg(std::uint32_t width, std::uint32_t height, base::ByteSpan samples, int quality, bool gray) {
  if (width > 65535 || height > 65535) return base::err(std::string("a JPEG picture is at most 65535 pixels a side"));
  Compressor compressor;
  if (compressor.get() == nullptr) return base::err(std::string(tjGetErrorStr2(nullptr)));
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int failed =
      tjCompress2(compressor.get(), samples.data(), static_cast<int>(width), 0, static_cast<int>(height),
                  gray ? TJPF_GRAY : TJPF_RGB, &jpeg, &size, gray ? TJSAMP_GRAY : TJSAMP_420, quality, 0);
  Encoded out = base::ByteVec();
  if (failed != 0) {
    out = base::err(std::string(tjGetErrorStr2(compressor.get())));
  } else {
    out = base::ByteVec(jpeg, jpeg + size);
  }
  tjFree(jpeg);
  return out;
}

}  // namespace vl::imaging::detail
