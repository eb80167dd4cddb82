// render: one page of a PDF file as a PNG, JPEG, TIFF or PAM picture. The
// only output besides the file is a summary line on standard error and a
// warning line for each thing the page warns about.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/commands.hpp"
#include "engine/rendering.hpp"
#include "files.hpp"
#include "imaging/encode_image.hpp"
#include "open_failure.hpp"
#include "output.hpp"
#include "pam.hpp"
#include "process_end.hpp"
#include "render/raster/renderer.hpp"

namespace vl::cli {
namespace {

// The picture formats by the output name's extension; PAM has no encoder
// of its own.
struct OutputFormat {
  std::string_view extension;
  std::optional<imaging::ImageFormat> encoded;  // none: PAM
};

constexpr OutputFormat kFormats[] = {
    {".png", imaging::ImageFormat::Png},  {".jpg", imaging::ImageFormat::Jpeg},  {".jpeg", imaging::ImageFormat::Jpeg},
    {".tif", imaging::ImageFormat::Tiff}, {".tiff", imaging::ImageFormat::Tiff}, {".pam", std::nullopt},
};

constexpr std::uint8_t kJpegQuality = 90;

// The format of the output name's extension, in any ASCII case; PNG for
// standard output ("-").
const OutputFormat* format_of(const std::string& out) {
  if (is_standard_stream(out)) return &kFormats[0];
  std::string ext = std::filesystem::path(out).extension().string();
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const OutputFormat& format : kFormats) {
    if (format.extension == ext) return &format;
  }
  return nullptr;
}

// The shortest text that reads back as the same 32-bit value: 96, 150.5.
std::string shortest(float value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

// A PAM file is its header and the pixels as they are, written from where
// they lie: a page of many megapixels is not copied once more.
base::Status<std::string> write_picture(const std::string& out, const render::raster::PageImage& image,
                                        const OutputFormat& format, float dpi) {
  if (!format.encoded) {
    const std::string header = pam_header(image.width, image.height);
    const base::ByteSpan parts[] = {base::as_bytes(header), image.pixels};
    return write_output(out, parts);
  }
  VL_TRY(const base::ByteVec file,
         imaging::encode_image(image.width, image.height, image.pixels, *format.encoded, kJpegQuality, dpi));
  return write_output(out, file);
}

}  // namespace

Status cmd_render(Args args) {
  constexpr OptionSpec kOptions[] = {{"--page"}, {"--dpi"}, {"--out"}, {"--password"}};
  VL_CHECK(check_options("render", args, kOptions));
  const std::vector<std::string> files = positionals(args);
  if (files.empty()) return fail("render: missing file");
  VL_CHECK(at_most_positionals("render", files, 1));
  const auto page = parse_unsigned(option_value(args, "--page").value_or("1"));
  if (!page) return fail("bad --page");
  if (*page == 0) return fail("--page must be at least 1");
  const auto dpi = parse_resolution(option_value(args, "--dpi").value_or("96"));
  if (!dpi) return fail("bad --dpi");
  const std::optional<std::string> out = option_value(args, "--out");
  if (!out) return fail("render: missing --out (.png, .jpg, .tif or .pam)");
  const OutputFormat* format = format_of(*out);
  if (format == nullptr) return fail("render: --out " + *out + ": use a .png, .jpg, .tif or .pam name");
  VL_TRY(const FileBytes bytes, read_input(files[0]));

  const std::optional<std::string> password = option_value(args, "--password");
  render::RenderOptions options;
  if (password) options.password = std::make_shared<const std::string>(*password);
  // A resolution the page cannot be drawn at is refused, not reduced.
  options.strict_scale = true;
  // Drawn as the window draws it: with the appearances the viewer makes
  // for comments and form fields that leave them to it, made for this page
  // alone.
  engine::PageDrawing drawing = engine::page_drawing(bytes, password, *page - 1);
  const bool laid_out_form = drawing.laid_out_form;
  const auto kept = std::make_shared<render::raster::Renderer>(std::move(drawing.bytes), std::move(options),
                                                               std::move(drawing.parse));
  leave_to_process_end(kept);
  render::raster::Renderer& renderer = *kept;
  if (!renderer.has_pages()) {
    if (const std::optional<std::string> why = open_failure(bytes, password)) return fail(files[0] + ": " + *why);
  }
  const render::raster::PageImage image =
      renderer.render({.page = *page - 1, .tag = 0, .region = std::nullopt, .scale = *dpi / 72.0f, .text_only = false});
  if (image.largest_scale) {
    const auto largest = static_cast<long long>(std::floor(*image.largest_scale * 72.0f));
    return fail("--dpi " + option_value(args, "--dpi").value_or("96") + " is more than this page allows (" +
                std::to_string(largest) + " dpi)");
  }
  if (image.error) return fail(*image.error);
  if (auto written = write_picture(*out, image, *format, *dpi); !written.ok()) return fail(written.error());

  const std::string number = std::to_string(*page);
  print_diagnostic(
      "rendered page " + number + " at " + shortest(*dpi) + " dpi: " + std::to_string(image.width) + "\xC3\x97" +
      std::to_string(image.height) + " px in " + std::to_string(image.elapsed_ms) + " ms" +
      (laid_out_form ? ", laid out from the XFA form (the file's own page, a placeholder, is not drawn)" : ""));
  for (const render::raster::RenderWarning& warning : image.warnings) {
    print_diagnostic("warning: " + render::raster::warning_text(warning, *page - 1));
  }
  return base::Unit{};
}

}  // namespace vl::cli
