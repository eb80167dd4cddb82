/*
 * Decodes a region row by row from the top, left to right, writing each pixel straight into the
 * output bitmap, because the contexts of later pixels are read back from it. Each call starts its
 * own MqDecoder and a zeroed set of contexts, so nothing carries over from one region to the next.
 * A row begins with the stop check, then the typical prediction bit if the region uses it, then
 * its pixels; this order must hold, since every decoded bit moves the coder and its states on.
 */
#include "jbig2/region_decoders.hpp"

#include "jbig2/mq_decoder.hpp"

namespace vl::imaging::detail {

namespace {

// The context of pixel (x, y) of a generic region: its neighbours already
// decoded, in the bit order the standard numbers them.
unsigned generic_context(const Bitmap& b, const GenericParams& p, std::int64_t x, std::int64_t y) {
  // Positions off the bitmap read as 0, so the edges need no case of their own.
  const auto px = [&](int dx, int dy) { return static_cast<unsigned>(b.at(x + dx, y + dy)); };
  const auto at = [&](int i) { return static_cast<unsigned>(b.at(x + p.at[i].dx, y + p.at[i].dy)); };
  switch (p.template_id) {
    case 0:
      return px(-1, 0) | px(-2, 0) << 1 | px(-3, 0) << 2 | px(-4, 0) << 3 | at(0) << 4 | px(2, -1) << 5 |
             px(1, -1) << 6 | px(0, -1) << 7 | px(-1, -1) << 8 | px(-2, -1) << 9 | at(1) << 10 | at(2) << 11 |
             px(1, -2) << 12 | px(0, -2) << 13 | px(-1, -2) << 14 | at(3) << 15;
    case 1:
      return px(-1, 0) | px(-2, 0) << 1 | px(-3, 0) << 2 | at(0) << 3 | px(2, -1) << 4 | px(1, -1) << 5 |
             px(0, -1) << 6 | px(-1, -1) << 7 | px(-2, -1) << 8 | px(2, -2) << 9 | px(1, -2) << 10 | px(0, -2) << 11 |
             px(-1, -2) << 12;
    case 2:
      return px(-1, 0) | px(-2, 0) << 1 | at(0) << 2 | px(1, -1) << 3 | px(0, -1) << 4 | px(-1, -1) << 5 |
             px(-2, -1) << 6 | px(1, -2) << 7 | px(0, -2) << 8 | px(-1, -2) << 9;
    default:
      return px(-1, 0) | px(-2, 0) << 1 | px(-3, 0) << 2 | px(-4, 0) << 3 | at(0) << 4 | px(1, -1) << 5 |
             px(0, -1) << 6 | px(-1, -1) << 7 | px(-2, -1) << 8 | px(-3, -1) << 9;
  }
}

// The context of pixel (x, y) of a refinement: its decoded neighbours and
// the reference's pixels around the same place.
unsigned refinement_context(const Bitmap& b, const Bitmap& r, const RefinementParams& p, std::int64_t x,
                            std::int64_t y) {
  const auto px = [&](int dx, int dy) { return static_cast<unsigned>(b.at(x + dx, y + dy)); };
  const auto ref = [&](int dx, int dy) { return static_cast<unsigned>(r.at(x + dx, y + dy)); };
  if (p.template_id == 0) {
    return px(-1, 0) | px(1, -1) << 1 | px(0, -1) << 2 | px(p.at[0].dx, p.at[0].dy) << 3 | ref(1, 1) << 4 |
           ref(0, 1) << 5 | ref(-1, 1) << 6 | ref(1, 0) << 7 | ref(0, 0) << 8 | ref(-1, 0) << 9 | ref(1, -1) << 10 |
           ref(0, -1) << 11 | ref(p.at[1].dx, p.at[1].dy) << 12;
  }
  // Ten bits, four decoded and six of the reference; the adaptive pixels play no part in this
  // template.
  return px(-1, 0) | px(1, -1) << 1 | px(0, -1) << 2 | px(-1, -1) << 3 | ref(1, 1) << 4 | ref(0, 1) << 5 |
         ref(1, 0) << 6 | ref(0, 0) << 7 | ref(-1, 0) << 8 | ref(0, -1) << 9;
}

// The value every reference pixel around (x, y) shares, or -1.
int uniform_around(const Bitmap& r, std::int64_t x, std::int64_t y) {
  // The reference reads as 0 beyond its edges, so a black pixel on its border never counts as
  // uniform, while a white one can.
  const int v = r.at(x, y);
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (r.at(x + dx, y + dy) != v) return -1;
    }
  }
  return v;
}

// The row above the first one counts as white.
void copy_row_above(Bitmap& b, std::uint32_t y) {
  std::uint8_t* row = b.pixels.data() + std::size_t{y} * b.width;
  if (y == 0) {
    std::fill(row, row + b.width, 0);
  } else {
    std::copy(row - b.width, row, row);
  }
}

}  // namespace

bool decode_generic(base::ByteSpan data, const GenericParams& params, Bitmap& out, const RowStop& stop) {
  // These index the same states the pixels use, so the row bits and the pixels with that context
  // adapt one shared estimate.
  constexpr unsigned kTypicalContext[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};
  // The width of what generic_context returns for each template: template 1 shifts up to 12, so it
  // needs 13 bits, or 8192 states.
  constexpr unsigned kContextBits[4] = {16, 13, 10, 10};
  MqDecoder mq(data);
  MqContexts contexts(std::size_t{1} << kContextBits[params.template_id]);
  bool typical = false;
  for (std::uint32_t y = 0; y < out.height; ++y) {
    if (stop && stop()) return false;
    if (params.typical_prediction) {
      // The bit toggles the mode rather than setting it: bits 1, 0, 1 make two copied rows, then a
      // decoded one.
      typical ^= mq.decode(contexts[kTypicalContext[params.template_id]]) != 0;
      if (typical) {
        copy_row_above(out, y);
        continue;
      }
    }
    std::uint8_t* row = out.pixels.data() + std::size_t{y} * out.width;
    for (std::uint32_t x = 0; x < out.width; ++x) {
      row[x] = static_cast<std::uint8_t>(mq.decode(contexts[generic_context(out, params, x, y)]));
    }
  }
  return true;
}

bool decode_refinement(base::ByteSpan data, const RefinementParams& params, const Bitmap& reference, Bitmap& out,
                       const RowStop& stop) {
  const unsigned typical_context = params.template_id == 0 ? 0x0010 : 0x0008;
  MqDecoder mq(data);
  MqContexts contexts(std::size_t{1} << (params.template_id == 0 ? 13 : 10));
  bool typical = false;
  for (std::uint32_t y = 0; y < out.height; ++y) {
    if (stop && stop()) return false;
    // Toggled as in decode_generic, but a typical row is not copied: its pixels without a uniform
    // surrounding are still decoded one by one.
    if (params.typical_prediction) typical ^= mq.decode(contexts[typical_context]) != 0;
    std::uint8_t* row = out.pixels.data() + std::size_t{y} * out.width;
    for (std::uint32_t x = 0; x < out.width; ++x) {
      // Where the reference is the same all around, a typical row takes
      // its value without decoding.
      const int implicit = typical ? uniform_around(reference, x, y) : -1;
      // An implied pixel takes no bit from the coder and leaves the contexts as they are.
      row[x] = implicit >= 0
                   ? static_cast<std::uint8_t>(implicit)
                   : static_cast<std::uint8_t>(mq.decode(contexts[refinement_context(out, reference, params, x, y)]));
    }
  }
  return true;
}

}  // namespace vl::imaging::detail
