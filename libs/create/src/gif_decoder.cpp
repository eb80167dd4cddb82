// The first frame of a GIF through giflib, placed on the logical screen
// (transparent around it), as RGBA.
#include <cstring>
#include <memory>

#include "create/limits.hpp"
#include "gif_calls.hpp"
#include "readers.hpp"

namespace vl::create::detail {

namespace {

// The read position in the GIF bytes, handed to giflib as user data. pos never passes
// bytes.size(), so the subtraction in on_read can't wrap.
struct Input {
  base::ByteSpan bytes;
  std::size_t pos = 0;
};

int on_read(GifFileType* gif, GifByteType* out, int length) {
  auto* input = static_cast<Input*>(gif->UserData);
  if (length < 0) return 0;
  // Near the end fewer bytes are returned than asked for: with 10 bytes, pos 6 and a length of 8,
  // the count is 4. At the end it is 0.
  auto count = std::min<std::size_t>(static_cast<std::size_t>(length), input->bytes.size() - input->pos);
  std::memcpy(out, input->bytes.data() + input->pos, count);
  input->pos += count;
  return static_cast<int>(count);
}

// Closes the GIF on every way out of decode_gif, including the early error returns. The close
// error is discarded.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    giflib()->DGifCloseFile(gif, &error);
  }
};

std::string gif_error(int code) {
  // giflib returns null for codes it doesn't know, and a std::string can't be built from null.
  const char* text = giflib()->GifErrorString(code);
  return text ? std::string(text) : "damaged GIF data";
}

}  // namespace

base::Result<Rgba, std::string> decode_gif(base::ByteSpan bytes) {
  // Must come first: GifCloser, gif_error and the calls below use the table without checking that
  // it loaded.
  if (const auto& lib = giflib(); !lib) return base::err("cannot load giflib: " + lib.error());
  Input input;
  input.bytes = bytes;
  int error = 0;
  // giflib keeps the pointer to input, so input is declared before gif and outlives it.
  std::unique_ptr<GifFileType, GifCloser> gif(giflib()->DGifOpen(&input, on_read, &error));
  if (!gif) return base::err(gif_error(error));

  // Pixel indices are unsigned bytes, so -1 matches none of them and means no transparent colour.
  int transparent = -1;
  while (true) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (giflib()->DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return base::err(gif_error(gif->Error));
    if (record == TERMINATE_RECORD_TYPE) return base::err(std::string("the GIF file has no image"));
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (giflib()->DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return base::err(gif_error(gif->Error));
      bool first = true;
      while (block) {
        // block[0] is the length of the sub-block. Bit 0 of the flags in block[1] says whether the
        // index in block[4] is transparent; only the first sub-block has this layout.
        if (first && code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4 && (block[1] & 1)) transparent = block[4];
        first = false;
        if (giflib()->DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return base::err(gif_error(gif->Error));
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;

    if (giflib()->DGifGetImageDesc(gif.get()) == GIF_ERROR) return base::err(gif_error(gif->Error));
    const GifImageDesc& desc = gif->Image;
    // The frame's own colour table takes precedence over the global one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map) return base::err(std::string("the GIF image has no colour table"));
    if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0)
      return base::err(std::string("the GIF image has no size"));
    // The canvas grows when the frame sticks out of the logical screen: a screen width of 100 with
    // a frame 20 wide at 90 gives 110.
    std::uint64_t width = std::max<std::uint64_t>(gif->SWidth, std::uint64_t(desc.Left) + desc.Width);
    std::uint64_t height = std::max<std::uint64_t>(gif->SHeight, std::uint64_t(desc.Top) + desc.Height);
    // Dividing avoids an overflowing product. The width is at least 1 here, since empty frames
    // were refused above.
    if (height > kMaxImagePixels / width) return base::err(std::string("image too large"));

    Rgba out{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
             base::ByteVec(width * height * 4, 0)};
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    auto put_row = [&](int y) {
      std::uint8_t* row = out.pixels.data() + ((std::size_t(desc.Top) + y) * width + desc.Left) * 4;
      for (int x = 0; x < desc.Width; ++x) {
        int index = line[x];
        std::uint8_t* p = row + std::size_t(x) * 4;
        // Skipped pixels keep the zeros of the fresh buffer, which are fully transparent.
        if (index == transparent) continue;
        // An index beyond the colour table leaves the colour at zero but is still made opaque, so
        // it shows as black.
        if (index < map->ColorCount) {
          const GifColorType& c = map->Colors[index];
          p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue;
        }
        p[3] = 255;
      }
    };
    if (desc.Interlace) {
      // Interlaced rows arrive in four passes. A frame of 10 rows comes as 0, 8, then 4, then 2,
      // 6, then 1, 3, 5, 7, 9.
      constexpr int kStart[] = {0, 4, 2, 1};
      constexpr int kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < desc.Height; y += kStep[pass]) {
          if (giflib()->DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR)
            return base::err(gif_error(gif->Error));
          put_row(y);
        }
    } else {
      for (int y = 0; y < desc.Height; ++y) {
        if (giflib()->DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR)
          return base::err(gif_error(gif->Error));
        put_row(y);
      }
    }
    // Returning after the first image ends the loop, so later frames are not read.
    return out;
  }
}

}  // namespace vl::create::detail
