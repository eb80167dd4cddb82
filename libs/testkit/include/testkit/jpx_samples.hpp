// JPEG 2000 data made with OpenJPEG's encoder for the tests: JP2 files or
// bare codestreams of any component layout, lossless, with a chosen number
// of resolution levels.
#pragma once

#include <openjpeg.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "base/bytes.hpp"

namespace vl::testkit {

struct JpxComponent {
  std::uint32_t precision = 8;
  bool is_signed = false;
  // A step of 2 keeps one sample for every two columns of the full image; dy does the same for
  // rows.
  std::uint32_t dx = 1;  // sub-sampling
  std::uint32_t dy = 1;
  bool alpha = false;
};

struct JpxSpec {
  std::uint32_t width = 32;
  std::uint32_t height = 24;
  // Three default components: 8-bit, unsigned and at full resolution.
  std::vector<JpxComponent> components = {{}, {}, {}};
  OPJ_COLOR_SPACE colour = OPJ_CLRSPC_SRGB;
  bool jp2 = true;      // false: a bare codestream
  int resolutions = 3;  // small images allow few levels
};

// sample(c, x, y) gives component c's value at its own grid position.
inline base::ByteVec make_jpx(const JpxSpec& spec,
                              const std::function<int(int, std::uint32_t, std::uint32_t)>& sample) {
  std::vector<opj_image_cmptparm_t> parms(spec.components.size());
  for (std::size_t c = 0; c < parms.size(); ++c) {
    const JpxComponent& comp = spec.components[c];
    // Zeroing also clears the fields not set below, such as the component's x0 and y0 offsets.
    std::memset(&parms[c], 0, sizeof parms[c]);
    parms[c].dx = comp.dx;
    parms[c].dy = comp.dy;
    // Rounds up so that a partial last step still gets a sample: width 33 with dx 2 gives (33 + 1)
    // / 2 = 17.
    parms[c].w = (spec.width + comp.dx - 1) / comp.dx;
    parms[c].h = (spec.height + comp.dy - 1) / comp.dy;
    parms[c].prec = comp.precision;
    parms[c].sgnd = comp.is_signed ? 1 : 0;
  }
  opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(parms.size()), parms.data(), spec.colour);
  image->x0 = 0;
  image->y0 = 0;
  // The image's extent is in full-resolution units, so it takes the spec's size even when
  // components are sub-sampled.
  image->x1 = spec.width;
  image->y1 = spec.height;
  bool subsampled = false;
  for (std::size_t c = 0; c < parms.size(); ++c) {
    opj_image_comp_t& comp = image->comps[c];
    comp.alpha = spec.components[c].alpha ? 1 : 0;
    subsampled = subsampled || comp.dx != 1 || comp.dy != 1;
    for (std::uint32_t y = 0; y < comp.h; ++y)
      for (std::uint32_t x = 0; x < comp.w; ++x) comp.data[y * comp.w + x] = sample(static_cast<int>(c), x, y);
  }
  opj_cparameters_t p;
  opj_set_default_encoder_parameters(&p);
  p.numresolution = spec.resolutions;
  p.tcp_numlayers = 1;
  // Rate 0 on the single layer sets no size target, so no coded data is dropped to meet one; this
  // keeps the result lossless.
  p.tcp_rates[0] = 0;
  p.cp_disto_alloc = 1;
  // The multiple component transform mixes the first three components sample by sample, so they
  // must share one grid; it is kept to sRGB input. Three components with one at dx 2 turn it off.
  p.tcp_mct = (parms.size() >= 3 && !subsampled && spec.colour == OPJ_CLRSPC_SRGB) ? 1 : 0;
  opj_codec_t* codec = opj_create_compress(spec.jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  opj_setup_encoder(codec, &p, image);

  // The position is kept apart from the size because the encoder seeks back to fill in a JP2 box
  // length once the codestream is written.
  struct Sink {
    base::ByteVec bytes;
    std::size_t position = 0;
  } sink;
  opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_FALSE);
  opj_stream_set_user_data(stream, &sink, nullptr);
  opj_stream_set_write_function(stream, [](void* buffer, OPJ_SIZE_T n, void* user) -> OPJ_SIZE_T {
    auto* s = static_cast<Sink*>(user);
    // Grows only when the write passes the end; after a seek back, bytes are overwritten in place.
    // With 100 bytes held and position 40, writing 8 leaves the size at 100 and moves the position
    // to 48.
    if (s->bytes.size() < s->position + n) s->bytes.resize(s->position + n);
    std::memcpy(s->bytes.data() + s->position, buffer, n);
    s->position += n;
    return n;
  });
  opj_stream_set_skip_function(stream, [](OPJ_OFF_T n, void* user) -> OPJ_OFF_T {
    static_cast<Sink*>(user)->position += static_cast<std::size_t>(n);
    return n;
  });
  opj_stream_set_seek_function(stream, [](OPJ_OFF_T n, void* user) -> OPJ_BOOL {
    static_cast<Sink*>(user)->position = static_cast<std::size_t>(n);
    return OPJ_TRUE;
  });
  // The && stops at the first step that fails; the stream, codec and image are released either
  // way, and a failure gives an empty result.
  const bool ok =
      opj_start_compress(codec, image, stream) && opj_encode(codec, stream) && opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  return ok ? sink.bytes : base::ByteVec{};
}

// OpenJPEG's encoder writes only enumerated sRGB, grey and sYCC colour
// boxes: this puts another one in a JP2 file's colour box (inside
// the header box), fixing both boxes' lengths.
inline base::ByteVec with_colour_box(const base::ByteVec& jp2, const base::ByteVec& payload) {
  const auto read32 = [&](std::size_t at) {
    return (std::uint32_t{jp2[at]} << 24) | (std::uint32_t{jp2[at + 1]} << 16) | (std::uint32_t{jp2[at + 2]} << 8) |
           jp2[at + 3];
  };
  const auto put32 = [](base::ByteVec& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  const auto is = [&](std::size_t at, const char* type) { return std::memcmp(jp2.data() + at + 4, type, 4) == 0; };
  base::ByteVec out;
  // A box header is 8 bytes, so the loop stops once fewer are left to read.
  for (std::size_t at = 0; at + 8 <= jp2.size();) {
    const std::uint32_t length = read32(at);
    if (!is(at, "jp2h")) {
      out.insert(out.end(), jp2.begin() + static_cast<std::ptrdiff_t>(at),
                 jp2.begin() + static_cast<std::ptrdiff_t>(at + length));
      at += length;
      continue;
    }
    // The header box contains boxes itself, so its content is walked in the same way, starting
    // after its own header, and rebuilt here.
    base::ByteVec inner;
    for (std::size_t in = at + 8; in < at + length;) {
      const std::uint32_t sub = read32(in);
      if (is(in, "colr")) {
        put32(inner, static_cast<std::uint32_t>(8 + payload.size()));
        inner.insert(inner.end(), {'c', 'o', 'l', 'r'});
        inner.insert(inner.end(), payload.begin(), payload.end());
      } else {
        inner.insert(inner.end(), jp2.begin() + static_cast<std::ptrdiff_t>(in),
                     jp2.begin() + static_cast<std::ptrdiff_t>(in + sub));
      }
      in += sub;
    }
    // Known only after the inner boxes are rebuilt. A 22-byte box and a 15-byte colour box make 8
    // + 37 = 45; with a 103-byte payload the colour box becomes 111 and the header box 141.
    put32(out, static_cast<std::uint32_t>(8 + inner.size()));
    out.insert(out.end(), {'j', 'p', '2', 'h'});
    out.insert(out.end(), inner.begin(), inner.end());
    // Steps by the old length, since the position is in the input, whatever size was written out.
    at += length;
  }
  return out;
}

// A JP2 file whose one component indexes a palette: a palette box (pclr)
// of 8-bit RGB entries and a component mapping box (cmap) sending the
// component through it, added at the end of the header box.
inline base::ByteVec with_palette(const base::ByteVec& jp2, const std::vector<std::array<std::uint8_t, 3>>& entries) {
  const auto put32 = [](base::ByteVec& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  base::ByteVec boxes;
  // Header 8, entry count and column count 3, one depth byte for each of three columns, then 3
  // bytes an entry: two entries give 20.
  put32(boxes, static_cast<std::uint32_t>(8 + 3 + 3 + 3 * entries.size()));
  // The entry count goes high byte first, then the column count 3; a depth byte holds the bits
  // less one, so 7 means 8-bit unsigned.
  boxes.insert(boxes.end(), {'p', 'c', 'l', 'r', static_cast<std::uint8_t>(entries.size() >> 8),
                             static_cast<std::uint8_t>(entries.size()), 3, 7, 7, 7});
  for (const auto& entry : entries) boxes.insert(boxes.end(), entry.begin(), entry.end());
  put32(boxes, 8 + 3 * 4);
  boxes.insert(boxes.end(), {'c', 'm', 'a', 'p'});
  // Four bytes a channel: component 0 in two bytes, 1 for mapping through the palette, then the
  // palette column. All three channels read the same component.
  for (std::uint8_t column = 0; column < 3; ++column) boxes.insert(boxes.end(), {0, 0, 1, column});

  base::ByteVec out;
  for (std::size_t at = 0; at + 8 <= jp2.size();) {
    const std::uint32_t length = (std::uint32_t{jp2[at]} << 24) | (std::uint32_t{jp2[at + 1]} << 16) |
                                 (std::uint32_t{jp2[at + 2]} << 8) | jp2[at + 3];
    const auto box = jp2.begin() + static_cast<std::ptrdiff_t>(at);
    if (std::memcmp(jp2.data() + at + 4, "jp2h", 4) == 0) {
      // Only the length changes: the copy from box + 4 skips the old length but keeps the type and
      // the existing content, and the new boxes follow.
      put32(out, static_cast<std::uint32_t>(length + boxes.size()));
      out.insert(out.end(), box + 4, box + length);
      out.insert(out.end(), boxes.begin(), boxes.end());
    } else {
      out.insert(out.end(), box, box + length);
    }
    at += length;
  }
  return out;
}

// Colour box payloads: an enumerated colour space, or an ICC profile.
inline base::ByteVec enumerated_colour(std::uint32_t enumcs) {
  // Method 1 marks an enumerated space; precedence and approximation are 0, and the number follows
  // high byte first. 16 ends in 0, 0, 0, 16, making 7 bytes in all.
  return {1,
          0,
          0,
          static_cast<std::uint8_t>(enumcs >> 24),
          static_cast<std::uint8_t>(enumcs >> 16),
          static_cast<std::uint8_t>(enumcs >> 8),
          static_cast<std::uint8_t>(enumcs)};
}
inline base::ByteVec icc_colour(const base::ByteVec& profile) {
  // Method 2 marks an ICC profile, whose bytes follow the same two zero fields unchanged.
  base::ByteVec payload = {2, 0, 0};
  payload.insert(payload.end(), profile.begin(), profile.end());
  return payload;
}

}  // namespace vl::testkit
