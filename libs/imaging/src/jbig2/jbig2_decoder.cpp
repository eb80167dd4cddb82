#include "imaging/jbig2.hpp"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "detail/warning_list.hpp"
#include "jbig2/budget_allocator.hpp"
#include "jbig2/segment_walk.hpp"

namespace vl::imaging {

namespace {

constexpr const char* kCodec = "JBIG2";

// jbig2dec reports through a callback; warnings and errors are kept, its
// debugging and information messages dropped.
struct MessageSink {
  detail::WarningList warnings;
  std::string first_error;
};

void on_message(void* data, const char* message, Jbig2Severity severity, std::uint32_t /*segment*/) {
  if (severity != JBIG2_SEVERITY_WARNING && severity != JBIG2_SEVERITY_FATAL) return;
  auto* sink = static_cast<MessageSink*>(data);
  try {  // never let an exception into the C library
    std::string text = std::string("JBIG2: ") + (message != nullptr ? message : "");
    if (severity == JBIG2_SEVERITY_FATAL && sink->first_error.empty()) sink->first_error = text;
    sink->warnings.add(std::move(text));
  } catch (...) {
  }
}

struct ContextFree {
  void operator()(Jbig2Ctx* ctx) const { jbig2_ctx_free(ctx); }
};
struct GlobalFree {
  void operator()(Jbig2GlobalCtx* ctx) const { jbig2_global_ctx_free(ctx); }
};
using Context = std::unique_ptr<Jbig2Ctx, ContextFree>;
using GlobalContext = std::unique_ptr<Jbig2GlobalCtx, GlobalFree>;

// A page handed out by jbig2dec, released back to it.
class Page {
 public:
  Page(Jbig2Ctx* ctx, Jbig2Image* image) : ctx_(ctx), image_(image) {}
  ~Page() {
    if (image_ != nullptr) jbig2_release_page(ctx_, image_);
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  const Jbig2Image* get() const { return image_; }

 private:
  Jbig2Ctx* ctx_;
  Jbig2Image* image_;
};

ImageError no_page(const detail::BudgetAllocator& allocator, const MessageSink& sink) {
  if (allocator.refused) return ImageError::over_limit(kCodec, "the decoder's memory would exceed the limit");
  return ImageError::corrupt(kCodec, sink.first_error.empty() ? "no page in the data" : sink.first_error);
}

// jbig2dec's pages have 1 bits for black; PDF's 1-bit images have 0.
BilevelImage to_pdf_bits(const Jbig2Image& page) {
  BilevelImage out;
  out.width = page.width;
  out.height = page.height;
  const std::size_t stride = out.stride();
  out.rows.resize(stride * out.height);
  const std::uint8_t tail_mask =
      page.width % 8 == 0 ? 0xFF : static_cast<std::uint8_t>(0xFFu << (8 - page.width % 8));
  for (std::uint32_t y = 0; y < page.height; ++y) {
    const std::uint8_t* in = page.data + std::size_t{y} * page.stride;
    std::uint8_t* row = out.rows.data() + y * stride;
    for (std::size_t i = 0; i < stride; ++i) row[i] = static_cast<std::uint8_t>(~in[i]);
    row[stride - 1] &= tail_mask;
  }
  return out;
}

base::Result<Jbig2Page, ImageError> decode(base::ByteSpan data, base::ByteSpan globals, const Limits& limits) {
  // The page bitmap is the largest block jbig2dec needs.
  detail::BudgetAllocator allocator(limits.max_codec_memory, limits.max_pixels / 8 + 4096);
  MessageSink sink;

  GlobalContext global;
  if (!globals.empty()) {
    Jbig2Ctx* ctx = jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, nullptr, on_message, &sink);
    if (ctx == nullptr) return base::err(no_page(allocator, sink));
    jbig2_data_in(ctx, globals.data(), globals.size());
    global.reset(jbig2_make_global_ctx(ctx));  // takes over ctx
  }
  Context ctx(jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, global.get(), on_message, &sink));
  if (!ctx) return base::err(no_page(allocator, sink));
  jbig2_data_in(ctx.get(), data.data(), data.size());

  Jbig2Image* image = jbig2_page_out(ctx.get());
  if (image == nullptr) {
    // Damaged or cut-off data without an end-of-page segment.
    jbig2_complete_page(ctx.get());
    image = jbig2_page_out(ctx.get());
  }
  const Page page(ctx.get(), image);
  if (page.get() == nullptr || page.get()->data == nullptr) return base::err(no_page(allocator, sink));
  if (!buffer_size(page.get()->width, page.get()->height, 1, limits))
    return base::err(ImageError::over_limit(kCodec, "the page is over the pixel budget"));
  if (const auto segment = detail::cut_off_segment(data))
    sink.warnings.add("JBIG2 data is cut off in segment " + std::to_string(*segment) + "; the page is shown without it");
  Jbig2Page out{to_pdf_bits(*page.get()), {}};
  out.warnings = sink.warnings.take();
  return out;
}

}  // namespace

base::Result<Jbig2Page, ImageError> decode_jbig2(base::ByteSpan data, base::ByteSpan globals,
                                                  const Limits& limits) {
  try {
    return decode(data, globals, limits);
  } catch (const std::bad_alloc&) {
    return base::err(ImageError::out_of_memory(kCodec));
  }
}

}  // namespace vl::imaging
