// Optimises arbitrary bytes loaded as a document: the space audit, then
// the optimiser with every step on, its pictures recompressed as JPEG on
// one copy and as Flate on another (tags and print settings discarded
// there too), and the link and destination clean-up on its own. Progress
// counts never run past their totals; whatever succeeds must still save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "fuzz/saves.hpp"
#include "model/page_index.hpp"
#include "optimize/audit.hpp"
#include "optimize/links.hpp"
#include "optimize/optimize.hpp"

namespace {

using namespace vl;

using vl::fuzz::check;
using vl::fuzz::saves;

void optimise(const cos::Document& original, const optimize::OptimizeOptions& options) {
  cos::Document copy = original.clone();
  const auto progress = [](const optimize::OptimizeProgress& step) {
    if (const auto* images = std::get_if<optimize::progress::Images>(&step)) check(images->done <= images->total);
    return true;
  };
  if (optimize::optimize_document(copy, options, progress).ok()) saves(copy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(data, data + size));
  if (!loaded.ok()) return 0;
  const cos::Document& doc = loaded.value();
  double percent = 0;
  for (const optimize::audit::AuditEntry& entry : optimize::audit::audit_space(doc, size)) percent += entry.percent;
  check(percent <= 100.5);
  optimise(doc, optimize::OptimizeOptions::defaults());
  optimize::OptimizeOptions zip = optimize::OptimizeOptions::defaults();
  zip.color_images = {72, 72, optimize::ImageCompression::Zip, 30, true};
  zip.gray_images = {36, 40, optimize::ImageCompression::Jpeg, 10, true};
  zip.discard_tags = true;
  zip.discard_print_settings = true;
  optimise(doc, zip);
  cos::Document copy = doc.clone();
  model::PageIndex index;
  std::vector<cos::ObjectId> pages;
  for (std::size_t page = 0; page < index.count(copy); ++page) {
    if (const auto id = index.page_id(copy, page)) pages.push_back(*id);
  }
  (void)optimize::links::remove_invalid_links(copy, pages);
  (void)optimize::links::remove_unused_dests(copy);
  saves(copy);
  return 0;
}
