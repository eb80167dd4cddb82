// Loads arbitrary bytes as a document, reads everything page organisation
// reads (pages, boxes, bookmarks, labels, initial view, information, PDF/X
// identity), then runs each kind of edit on its own copy and copies pages
// into new documents (extract, combine, page as form, duplicate, replace),
// which are pruned and deduplicated on the way.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "organize/boxes.hpp"
#include "organize/dedupe.hpp"
#include "organize/import.hpp"
#include "organize/info.hpp"
#include "organize/labels.hpp"
#include "organize/outline.hpp"
#include "organize/page_edits.hpp"
#include "organize/pdfx.hpp"
#include "organize/view.hpp"

namespace vl::organize {

// Feeds one input through a chain of reads and edits whose results are mostly discarded, because a
// refused operation is a normal outcome for arbitrary bytes. The loaded document stays const and
// every editing block works on a fresh clone, so edits build on each other inside a block but
// never carry over to the next one. A few values read early (page count, bookmarks, initial view)
// steer the later edits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(data, data + size));
  if (!loaded.ok()) return 0;
  const cos::Document& doc = loaded.value();
  // A page count that can't be read becomes 0, and the edits up to the zero-page return still run
  // on such a document.
  const std::uint64_t pages = page_count(doc).value_or(0);
  (void)boxes::page_boxes(doc);
  const outline::OutlinePage items = outline::read_outline(doc, 64, 0, 10'000);
  (void)labels::read_page_labels(doc);
  const view::InitialView initial = view::read_initial_view(doc);
  (void)view::display_doc_title(doc);
  (void)info_text(doc, "Title");
  (void)pdfx::read_identity(doc);

  const std::vector<std::uint64_t> first{0};
  // The zero test keeps pages - 1 from wrapping around; without pages, index 0 is passed although
  // no such page exists.
  const std::vector<std::uint64_t> last{pages == 0 ? 0 : pages - 1};
  {
    cos::Document copy = doc.clone();
    (void)delete_pages(copy, first);
  }
  {
    cos::Document copy = doc.clone();
    (void)move_pages(copy, last, 0);
    (void)rotate_pages(copy, first, 90);
    (void)insert_blank_page(copy, 1, 612, 792);
  }
  {
    cos::Document copy = doc.clone();
    (void)labels::set_page_labels(copy, 0, last[0], labels::LabelStyle::LowerRoman, "p-", 3);
    (void)boxes::set_page_boxes(copy, first, boxes::BoxKind::CropBox, boxes::BoxChange::Margins{1, 2, 3, 4});
    (void)view::apply_initial_view(copy, initial);
    (void)set_info_text(copy, "Title", " t ");
  }
  {
    cos::Document copy = doc.clone();
    (void)outline::add_item(copy, {}, 0, "new", 0);
    if (!items.items.empty()) {
      // The path comes from the unedited document, so after add_item and move_item it may name a
      // different bookmark in the copy.
      const outline::Path& path = items.items.back().path;
      (void)outline::move_item(copy, path, {0}, 1);
      (void)outline::set_item_page(copy, {0}, 0);
      (void)outline::delete_item(copy, path);
    }
    const std::vector<outline::Heading> headings{{"a", 0, std::nullopt, 1}, {"b", 0, std::nullopt, 3}};
    (void)outline::items_from_headings(copy, "Untitled", headings);
  }
  if (pages == 0) return 0;
  // Five pages give 4, 0, 4 and a single page gives 0, 0, 0, so a repeated page is always
  // requested.
  const std::vector<std::uint64_t> both{last[0], 0, last[0]};
  (void)import::extract_pages(doc, both);
  // Different keys make combine treat the same document as two sources.
  const std::vector<import::CombineInput> inputs{{"a", &doc, 1, both}, {"b", &doc, 2, std::nullopt}};
  (void)import::combine(inputs);
  {
    cos::Document copy = doc.clone();
    (void)import::page_as_xobject(copy, doc, 0);
    (void)duplicate_pages(copy, both);
    (void)replace_pages(copy, first, doc, last);
    std::vector<cos::ObjectId> all;
    // Collected after the edits, so objects they added are candidates too.
    for (const std::uint32_t n : copy.object_numbers()) all.push_back({n, copy.generation(n)});
    (void)dedupe::dedupe_objects(copy, all, false);
  }
  return 0;
}

}  // namespace vl::organize
