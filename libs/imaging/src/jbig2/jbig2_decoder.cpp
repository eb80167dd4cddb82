#include "imaging/jbig2.hpp"

#include <csetjmp>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "detail/no_throw.hpp"
#include "detail/warning_list.hpp"
#include "jbig2/budget_allocator.hpp"
#include "jbig2/jbig2dec_calls.hpp"
#include "jbig2/region_page.hpp"
#include "jbig2/segment_walk.hpp"

namespace vl::imaging {

namespace {

constexpr const char* kCodec = "JBIG2";

// jbig2dec reports through a callback; warnings and errors are kept, its
// debugging and information messages only counted. Past the message limit,
// or once the caller says stop, the decode is abandoned by a jump out of
// the library.
struct MessageSink {
  detail::WarningList warnings;
  std::string first_error;
  std::uint64_t count = 0;
  std::uint64_t limit = 0;
  const Jbig2Stop* stop = nullptr;
  bool stopped = false;
  std::jmp_buf* abandon = nullptr;
};

bool stop_now(MessageSink& sink) {
  if (sink.stop == nullptr || !*sink.stop || !(*sink.stop)()) return false;
  sink.stopped = true;
  return true;
}

void on_message(void* data, const char* message, Jbig2Severity severity, std::uint32_t /*segment*/) {
  auto* sink = static_cast<MessageSink*>(data);
  if ((++sink->count > sink->limit || stop_now(*sink)) && sink->abandon != nullptr) std::longjmp(*sink->abandon, 1);
  if (severity != JBIG2_SEVERITY_WARNING && severity != JBIG2_SEVERITY_FATAL) return;
  try {  // never let an exception into the C library
    std::string text = std::string("JBIG2: ") + (message != nullptr ? message : "");
    if (severity == JBIG2_SEVERITY_FATAL && sink->first_error.empty()) sink->first_error = text;
    sink->warnings.add(std::move(text));
  } catch (...) {
  }
}

// What the library calls produce. Everything it allocated belongs to the
// budget allocator, which frees it all if the decode is abandoned.
struct Session {
  Jbig2GlobalCtx* global = nullptr;
  Jbig2Ctx* ctx = nullptr;
  Jbig2Image* page = nullptr;
};

// A stream and its whole segments.
struct Segments {
  base::ByteSpan data;
  const detail::SegmentWalk* walk;
};

// What jbig2dec may allocate while it decodes one symbol dictionary, by
// the length of its data. Its symbols are glyphs, a few dozen pixels for
// each byte of coded data; a dictionary of a few hundred bytes can ask for
// symbols of millions of pixels each, decoded pixel by pixel for minutes
// without a report. The base covers the coding contexts and the lists of
// a dictionary of thousands of symbols.
constexpr std::uint64_t kSymbolDictionaryBaseWork = 256 * 1024;
constexpr std::uint64_t kSymbolDictionaryWorkPerByte = 256;

std::uint64_t segment_work(const detail::Segment& segment) {
  constexpr std::uint8_t kSymbolDictionary = 0;
  if (segment.type != kSymbolDictionary) return UINT64_MAX;
  return kSymbolDictionaryBaseWork + kSymbolDictionaryWorkPerByte * segment.data_length;
}

// Hands the data over a segment at a time, asking whether to stop before
// each (jbig2dec decodes a segment as soon as it has all of it), with the
// work that segment may take; a stop abandons the decode as the message
// limit does. Called only inside run_library.
void feed(const detail::Jbig2dec& jb, Jbig2Ctx* ctx, Segments in, detail::BudgetAllocator& allocator,
          MessageSink& sink) {
  const std::vector<std::size_t>& ends = in.walk->segment_ends;
  std::size_t at = 0;
  for (std::size_t i = 0; i <= ends.size() && at < in.data.size(); ++i) {
    const std::size_t end = i < ends.size() ? ends[i] : in.data.size();
    if (stop_now(sink)) std::longjmp(*sink.abandon, 1);
    allocator.segment_work_left = i < ends.size() ? segment_work(in.walk->segments[i]) : UINT64_MAX;
    jb.jbig2_data_in(ctx, in.data.data() + at, end - at);
    at = end;
  }
  allocator.segment_work_left = UINT64_MAX;
}

// Every call into jbig2dec happens here, right after the setjmp that an
// abandoned decode jumps back to; nothing here needs a destructor.
bool run_library(const detail::Jbig2dec& jb, detail::BudgetAllocator& allocator, MessageSink& sink, Segments data,
                 Segments globals, Session& s) {
  std::jmp_buf abandon;
  sink.abandon = &abandon;
  if (setjmp(abandon) != 0) {
    sink.abandon = nullptr;
    return false;
  }
  if (!globals.data.empty()) {
    Jbig2Ctx* g = jb.jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, nullptr, on_message, &sink);
    if (g != nullptr) {
      feed(jb, g, globals, allocator, sink);
      s.global = jb.jbig2_make_global_ctx(g);  // takes over g
    }
  }
  s.ctx = jb.jbig2_ctx_new(&allocator.base, JBIG2_OPTIONS_EMBEDDED, s.global, on_message, &sink);
  if (s.ctx != nullptr) {
    feed(jb, s.ctx, data, allocator, sink);
    s.page = jb.jbig2_page_out(s.ctx);
    if (s.page == nullptr) {
      // Damaged or cut-off data without an end-of-page segment.
      jb.jbig2_complete_page(s.ctx);
      s.page = jb.jbig2_page_out(s.ctx);
    }
  }
  sink.abandon = nullptr;
  return true;
}

void release_library(const detail::Jbig2dec& jb, Session& s) {
  if (s.page != nullptr) jb.jbig2_release_page(s.ctx, s.page);
  if (s.ctx != nullptr) jb.jbig2_ctx_free(s.ctx);
  if (s.global != nullptr) jb.jbig2_global_ctx_free(s.global);
}

ImageError no_page(const detail::BudgetAllocator& allocator, const MessageSink& sink) {
  if (allocator.worked_out)
    return ImageError::over_limit(kCodec, "decoding would take more work than the limit allows");
  if (allocator.refused) return ImageError::over_limit(kCodec, "the decoder's memory would exceed the limit");
  return ImageError::corrupt(kCodec, sink.first_error.empty() ? "no page in the data" : sink.first_error);
}

// jbig2dec's pages have 1 bits for black; PDF's 1-bit images have 0.
void to_pdf_bits(const Jbig2Image& page, BilevelImage& out) {
  out.width = page.width;
  out.height = page.height;
  const std::size_t stride = out.stride();
  out.rows.resize(stride * out.height);
  const std::uint8_t tail_mask = page.width % 8 == 0 ? 0xFF : static_cast<std::uint8_t>(0xFFu << (8 - page.width % 8));
  for (std::uint32_t y = 0; y < page.height; ++y) {
    const std::uint8_t* in = page.data + std::size_t{y} * page.stride;
    std::uint8_t* row = out.rows.data() + y * stride;
    for (std::size_t i = 0; i < stride; ++i) row[i] = static_cast<std::uint8_t>(~in[i]);
    row[stride - 1] &= tail_mask;
  }
}

base::Result<Jbig2Page, ImageError> decode(base::ByteSpan data, base::ByteSpan globals, const Limits& limits,
                                           const Jbig2Stop& stop) {
  // The page bitmap is the largest block jbig2dec needs.
  detail::BudgetAllocator allocator(limits.max_codec_memory, limits.max_pixels / 8 + 4096, limits.max_jbig2_allocated,
                                    &stop);
  // What jbig2dec would loop over, refused before it starts: the globals'
  // segments are decoded as the page's own are.
  const detail::SegmentWalk walk = detail::walk_segments(data);
  const detail::SegmentWalk global_walk = detail::walk_segments(globals);
  const std::uint64_t instances = walk.instances + global_walk.instances;
  if (instances > limits.max_jbig2_instances || walk.instances_beyond_area || global_walk.instances_beyond_area) {
    return base::err(
        ImageError::over_limit(kCodec, "text regions ask for " + std::to_string(instances) + " symbol instances"));
  }
  if (detail::wants_region_page(data, walk, global_walk)) return detail::decode_region_page(data, walk, limits, stop);
  const auto& jb = detail::jbig2dec();
  if (!jb) return base::err(ImageError::unsupported(kCodec, "cannot load jbig2dec: " + jb.error()));
  MessageSink sink;
  sink.limit = limits.max_jbig2_messages;
  sink.stop = &stop;
  Session session;
  if (!run_library(*jb, allocator, sink, {data, &walk}, {globals, &global_walk}, session)) {
    // The library's state is left as it was; the allocator frees it.
    if (sink.stopped) return base::err(ImageError::over_limit(kCodec, "decoding was stopped before it ended"));
    return base::err(ImageError::over_limit(kCodec, "decoding went on too long on damaged data and was stopped"));
  }
  Jbig2Page out;
  const Jbig2Image* page = session.page;
  const bool usable = page != nullptr && page->data != nullptr;
  const bool fits = usable && buffer_size(page->width, page->height, 1, limits).has_value();
  if (fits) to_pdf_bits(*page, out.image);
  release_library(*jb, session);
  if (!usable) return base::err(no_page(allocator, sink));
  if (!fits) return base::err(ImageError::over_limit(kCodec, "the page is over the pixel budget"));
  if (walk.cut_off)
    sink.warnings.add("JBIG2 data is cut off in segment " + std::to_string(*walk.cut_off) +
                      "; the page is shown without it");
  out.warnings = sink.warnings.take();
  return out;
}

}  // namespace

base::Result<Jbig2Page, ImageError> decode_jbig2(base::ByteSpan data, base::ByteSpan globals, const Limits& limits,
                                                 const Jbig2Stop& stop) {
  return detail::without_exceptions(kCodec, [&] { return decode(data, globals, limits, stop); });
}

}  // namespace vl::imaging
