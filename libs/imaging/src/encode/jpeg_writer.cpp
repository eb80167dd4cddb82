// JPEG through TurboJPEG, which reports errors as text (no longjmp).
#include "encode/turbojpeg_calls.hpp"
#include "encode/writers.hpp"

namespace vl::imaging::detail {
namespace {

// TurboJPEG's table; a compressor is made only once it has loaded.
const Turbojpeg& tj() { return *turbojpeg(); }

// Frees the compressor however the encoding ends.
class Compressor {
 public:
  // Dereferences the loaded table, so the load must have been checked first. The handle is null
  // when TurboJPEG fails to create it.
  Compressor() : handle_(tj().tjInitCompress()) {}
  ~Compressor() {
    if (handle_ != nullptr) tj().tjDestroy(handle_);
  }
  // A copy would destroy the same handle twice.
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
  tjhandle get() const { return handle_; }

 private:
  tjhandle handle_;
};

}  // namespace

Encoded write_jpeg(std::uint32_t width, std::uint32_t height, std::uint32_t components, base::ByteSpan samples,
                   int quality) {
  const bool grey = components == 1;
  // JPEG stores each side in 16 bits.
  if (width > 65535 || height > 65535) return base::err(std::string("a JPEG picture is at most 65535 pixels a side"));
  if (!turbojpeg()) return base::err("cannot load TurboJPEG: " + turbojpeg().error());
  Compressor compressor;
  if (compressor.get() == nullptr) return base::err(std::string(tj().tjGetErrorStr2(nullptr)));
  // A null buffer with size 0 makes TurboJPEG allocate the output itself, which is why tjFree
  // releases it below.
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // The 0 after the width is the pitch and means rows without padding, so samples must be tightly
  // packed. Colour is stored with chroma halved in both directions.
  const int failed =
      tj().tjCompress2(compressor.get(), samples.data(), static_cast<int>(width), 0, static_cast<int>(height),
                       grey ? TJPF_GRAY : TJPF_RGB, &jpeg, &size, grey ? TJSAMP_GRAY : TJSAMP_420, quality, 0);
  Encoded out = base::ByteVec();
  if (failed != 0) {
    // The text is copied while the compressor still exists.
    out = base::err(std::string(tj().tjGetErrorStr2(compressor.get())));
  } else {
    out = base::ByteVec(jpeg, jpeg + size);
  }
  tj().tjFree(jpeg);
  return out;
}

}  // namespace vl::imaging::detail
