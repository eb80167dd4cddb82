// Printing arbitrary bytes loaded as a document: its pages (up to kPages,
// each twice) laid out as the print dialog offers, one page per sheet at
// each scaling, two and six pages a sheet, a booklet and a poster, on
// portrait and landscape paper and with each kind of content, and the
// print-ready document built. What is built must load and hold a sheet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "fuzz/checks.hpp"
#include "model/page_index.hpp"
#include "print/layout.hpp"
#include "print/print_document.hpp"

namespace {

using namespace vl;

constexpr std::size_t kPages = 4;

using vl::fuzz::check;

std::vector<print::Settings> settings_for(const std::vector<std::uint64_t>& pages) {
  const std::vector<print::Layout> layouts = {
      print::ScaleMode{print::ScaleMode::Kind::Fit, 100},
      print::ScaleMode{print::ScaleMode::Kind::Shrink, 100},
      print::ScaleMode{print::ScaleMode::Kind::Custom, 37.5},
      print::NUp::for_pages(2),
      print::NUp{2, 3, print::PageOrder::CutAndStack, true, true},
      print::Booklet{print::BookletSides::Both, print::Binding::Right},
      print::Poster{250, 18, true},
  };
  std::vector<print::Settings> all;
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    print::Settings settings;
    settings.pages = pages;
    settings.layout = layouts[i];
    settings.orientation = static_cast<print::Orientation>(i % 3);
    settings.content = static_cast<print::Content>(i % 4);
    if (i % 2 == 1) settings.paper = {842, 595};
    all.push_back(std::move(settings));
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(data, data + size));
  if (!loaded.ok()) return 0;
  const cos::Document& doc = loaded.value();
  model::PageIndex index;
  std::vector<std::uint64_t> pages;
  for (std::size_t page = 0; page < index.count(doc) && page < kPages; ++page) pages.push_back(page);
  if (pages.empty()) return 0;
  pages.push_back(0);
  for (const print::Settings& settings : settings_for(pages)) {
    const auto built = print::build_print_document(doc, settings);
    if (!built.ok()) continue;
    auto printed = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(*built));
    check(printed.ok());
    model::PageIndex sheets;
    check(sheets.count(*printed) > 0);
  }
  return 0;
}
