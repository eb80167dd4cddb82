// Comments and links of arbitrary files: every reader, and every kind of
// edit on the first comments of the first pages, on a copy each. No crash,
// no hang; edits either succeed or report an annotation error.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "annot/comment_edits.hpp"
#include "annot/comment_list.hpp"
#include "annot/create.hpp"
#include "annot/links.hpp"
#include "annot/stored.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"

namespace vl::annot {

namespace {

// Comments tried per page and pages tried: enough to meet every shape of
// entry the input holds near its start.
constexpr std::uint64_t kPages = 2;
// Positions in Annots, where links, widgets and pop-ups count too, so the four tried need not all
// be comments.
constexpr std::uint64_t kComments = 4;

// Carries both a name and a date, so changes write M and new comments also get NM and
// CreationDate.
const EditStamp kStamp{"5b8f4a62-09a1-4c3e-8f2d-6e1a2b3c4d5e", "D:20260105150700Z"};

// Runs one edit on a fresh clone and drops the result, since an error is an accepted outcome.
// Edits are not transactional: without the clone, a half-finished change would leak into the next
// edit.
template <typename Edit>
void on_copy(const cos::Document& document, Edit&& edit) {
  cos::Document copy = document.clone();
  (void)edit(copy);
}

// The address need not exist; a missing page or entry exercises the error paths. The three readers
// at the end still see the document as loaded, because the edits touched only clones.
void edit_comment(const cos::Document& doc, std::uint64_t page, std::uint64_t index) {
  const Point path[] = {{0, 0}, {300, 300}, {600, 0}};
  on_copy(doc, [&](cos::Document& d) { return delete_annotation(d, page, index); });
  on_copy(doc, [&](cos::Document& d) { return set_locked(d, page, index, true); });
  on_copy(doc, [&](cos::Document& d) { return set_marked(d, page, index, true, "Fuzz", kStamp); });
  on_copy(doc, [&](cos::Document& d) { return move_annotation(d, page, index, 10, -5, kStamp); });
  on_copy(doc, [&](cos::Document& d) { return set_contents(d, page, index, "text\nlines", kStamp); });
  on_copy(doc, [&](cos::Document& d) { return set_review_state(d, page, index, ReviewState::Accepted, "F", kStamp); });
  // Two endings suit lines and polylines (start, end); a callout takes one.
  on_copy(doc, [&](cos::Document& d) {
    return restyle(d, page, index,
                   {Rgb{0, 0, 1}, 0.5, 3, std::vector<LineEnding>{LineEnding::Circle, LineEnding::None}}, kStamp);
  });
  on_copy(doc, [&](cos::Document& d) { return set_fill_colour(d, page, index, Rgb{1, 0, 0}, kStamp); });
  on_copy(doc, [&](cos::Document& d) { return resize(d, page, index, {10, 10, 200, 100}, kStamp); });
  on_copy(doc, [&](cos::Document& d) { return orient_image_stamp(d, page, index, 90); });
  // The path rises to (300, 300) and falls again; radius 8 makes strokes resample every 4 points.
  on_copy(doc, [&](cos::Document& d) { return erase_ink(d, page, index, path, 8, kStamp); });
  on_copy(doc, [&](cos::Document& d) {
    return links::edit_link(d, page, index, Rect{0, 0, 50, 50}, links::LinkTarget{links::LinkTarget::Page{0}},
                            links::LinkStyle{});
  });
  (void)comment_style(doc, page, index);
  (void)signature_picture(doc, page, index);
  (void)picture_rotation(doc, page, index);
}

}  // namespace

// Input that does not load ends early with 0. Otherwise the work is bounded: 2 pages × 4 positions
// × 12 edits, 3 additions per page and one link removal make 103 clones.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(data, data + size));
  if (!loaded.ok()) return 0;
  const cos::Document& doc = loaded.value();
  (void)list_comments(doc);
  (void)links::list_links(doc);
  (void)has_visible_fill_sign_items(doc);
  (void)with_missing_appearances(doc);
  // Page count is not checked first, so short documents also test out-of-range indices.
  for (std::uint64_t page = 0; page < kPages; ++page) {
    for (std::uint64_t index = 0; index < kComments; ++index) edit_comment(doc, page, index);
    on_copy(doc, [&](cos::Document& d) {
      return create_annotation(d, {{}, "new", "Fuzz", AnnotKind::Note{NoteIcon::Key, {100, 100}}, page}, kStamp);
    });
    // Corner order is upper-left, upper-right, lower-left, lower-right: a box 50 wide and 10 high.
    const Quad quad{0, 10, 50, 10, 0, 0, 50, 0};
    on_copy(doc, [&](cos::Document& d) { return replace_text(d, page, {&quad, 1}, "new", "F", {}, {}, kStamp); });
    on_copy(doc, [&](cos::Document& d) {
      return links::add_link(d, page, {0, 0, 50, 50}, {links::LinkTarget::Uri{"https://a.example"}}, {});
    });
  }
  // Outside the loop because it takes no page index.
  on_copy(doc, [&](cos::Document& d) { return links::remove_links(d, std::nullopt); });
  return 0;
}

}  // namespace vl::annot
