// text: the extracted text of one page or of every page on standard output,
// pages separated by a line holding a form feed, in reading order or, with
// --raw, in the order the content draws it. Pages that fail are reported
// and listed at the end; the others are still printed.
#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commands/commands.hpp"
#include "engine/rendering.hpp"
#include "files.hpp"
#include "open_failure.hpp"
#include "output.hpp"
#include "process_end.hpp"
#include "render/raster/renderer.hpp"
#include "render/raster/text_reader.hpp"

namespace vl::cli {
namespace {

constexpr OptionSpec kOptions[] = {{"--page"}, {"--password"}, {"--raw", false}};

// The page "--page" selects (0-based), none for every page.
base::Result<std::optional<std::uint64_t>, std::string> selected_page(Args args) {
  if (!option_value(args, "--page") && !has_flag(args, "--page")) return std::optional<std::uint64_t>();
  const auto number = parse_unsigned(option_value(args, "--page").value_or(""));
  if (!number || *number == 0) return base::err(std::string("bad --page: expected a positive page number"));
  return std::optional<std::uint64_t>(*number - 1);
}

}  // namespace

Status cmd_text(Args args) {
  VL_CHECK(check_options("text", args, kOptions));
  const std::vector<std::string> files = positionals(args, kOptions);
  if (files.empty()) return fail("text: missing file");
  VL_CHECK(at_most_positionals("text", files, 1));
  VL_TRY(const std::optional<std::uint64_t> selected, selected_page(args));
  const std::optional<std::string> password = option_value(args, "--password");
  VL_TRY(const FileBytes bytes, read_input(files[0]));

  render::RenderOptions options;
  if (password) options.password = std::make_shared<const std::string>(*password);
  // Read as the window shows it: a dynamic form laid out from its template.
  const auto kept =
      std::make_shared<render::raster::Renderer>(engine::file_render_bytes(bytes, password), std::move(options));
  leave_to_process_end(kept);
  render::raster::Renderer& renderer = *kept;
  if (!renderer.has_pages()) {
    // Tell an unreadable file from one that merely has no pages.
    if (const std::optional<std::string> why = open_failure(bytes, password)) {
      return fail("text: " + files[0] + ": " + *why);
    }
  }

  std::vector<std::uint64_t> pages;
  if (selected) {
    pages.push_back(*selected);
  } else {
    const std::uint64_t count = renderer.page_count();
    for (std::uint64_t p = 0; p < count; ++p) pages.push_back(p);
  }
  // Read a batch at a time on several threads and printed in page order,
  // so that what is held stays small however long the document is.
  constexpr std::size_t kBatch = 64;
  const bool raw = has_flag(args, "--raw");
  render::raster::TextReader reader(renderer, 0,
                                    raw ? render::text::TextOrder::Content : render::text::TextOrder::Reading);
  std::string failed;
  for (std::size_t start = 0; start < pages.size(); start += kBatch) {
    const std::span<const std::uint64_t> batch =
        std::span<const std::uint64_t>(pages).subspan(start, std::min(kBatch, pages.size() - start));
    const std::vector<render::raster::PageImage> answers = reader.read(batch);
    for (std::size_t k = 0; k < answers.size(); ++k) {
      const render::raster::PageImage& answer = answers[k];
      const std::string number = std::to_string(batch[k] + 1);
      if (answer.error) {
        print_diagnostic("page " + number + ": " + *answer.error);
        failed += (failed.empty() ? "" : ", ") + number;
        continue;
      }
      // The separator goes before every page but the first asked for, even
      // when that one failed.
      if (start + k > 0) VL_CHECK(print_line("\f"));
      VL_CHECK(print_line(answer.text ? answer.text->text() : std::string()));
    }
  }
  if (!failed.empty()) return fail("text: page(s) " + failed + " could not be read");
  return base::Unit{};
}

}  // namespace vl::cli
