// Loads arbitrary bytes as a document and edits its first pages as the
// editing tools do: each text line and paragraph read, one line's text
// replaced, one paragraph restyled and moved, the page's objects and
// pictures listed; then, on copies, every comment and field flattened,
// headers and footers, a watermark and a background added and the
// decorations removed again. Whatever succeeds must still save.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "edit/decorations.hpp"
#include "edit/flatten.hpp"
#include "edit/header_footer.hpp"
#include "edit/images.hpp"
#include "edit/objects.hpp"
#include "edit/text/edits.hpp"
#include "edit/text/paragraphs.hpp"
#include "edit/watermark.hpp"
#include "fuzz/saves.hpp"
#include "model/page_index.hpp"

namespace {

using namespace vl;

// Pages each input edits: the work per page is what is fuzzed, not the
// number of pages.
constexpr std::size_t kPages = 3;

using vl::fuzz::check;
using vl::fuzz::saves;

void edit_text(const cos::Document& original, std::size_t page) {
  cos::Document doc = original.clone();
  const auto lines = edit::text::find_lines_with_forms(doc, page);
  const auto paragraphs = edit::text::page_paragraphs(doc, page);
  (void)edit::text::page_text_objects(doc, page, {});
  if (lines.ok() && !lines->empty()) {
    (void)edit::text::replace_line_text(doc, page, 0, "Changed \xC3\xA9t\xC3\xA9");
  }
  if (paragraphs.ok() && !paragraphs->empty()) {
    edit::text::ParagraphChange change;
    change.size = 14;
    change.color = std::array<double, 3>{0.2, 0.4, 0.6};
    change.offset = std::pair<double, double>{5, -5};
    change.width = 120;
    change.bold = true;
    (void)edit::text::edit_paragraph(doc, page, paragraphs->size() - 1, std::string("New text\nsecond line"), change);
    (void)edit::text::move_paragraphs(doc, page, {0}, 3, 4);
  }
  (void)edit::objects::page_objects(doc, page);
  (void)edit::images::page_images(doc, page);
  saves(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(data, data + size));
  if (!loaded.ok()) return 0;
  const cos::Document& doc = loaded.value();
  model::PageIndex index;
  const std::size_t count = index.count(doc);
  std::vector<std::uint64_t> pages;
  for (std::size_t page = 0; page < count && page < kPages; ++page) {
    edit_text(doc, page);
    pages.push_back(page);
  }
  {
    cos::Document copy = doc.clone();
    (void)edit::flatten_annotations(copy, pages, {edit::CommentSelection::All, true, false});
    (void)edit::flatten_fill_sign(copy, pages);
    saves(copy);
  }
  {
    cos::Document copy = doc.clone();
    edit::HeaderFooterOptions header;
    header.texts = {"<<1>>", "<<Page 1 of n>>", "<<m/d/yyyy>>", "", "<<Bates Number#6#100#X->>", "r"};
    header.underline = true;
    (void)edit::add_header_footer(copy, pages, header, true, {2024, 2, 29});
    edit::WatermarkOptions watermark;
    watermark.text = "DRAFT\nCOPY";
    (void)edit::add_watermark(copy, pages, watermark, false);
    (void)edit::add_background(copy, pages, {}, true);
    (void)edit::decoration_kinds(copy);
    saves(copy);
    for (const edit::DecorationKind kind : edit::decoration_kinds(copy))
      (void)edit::remove_decorations(copy, pages, kind);
    saves(copy);
  }
  return 0;
}
