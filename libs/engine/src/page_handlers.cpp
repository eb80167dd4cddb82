/*
 * Carries out page, bookmark, label, information and view edits by handing their fields to the
 * organize library and turning its answer into a DispatchResult or an EngineError. Most handlers
 * end in done, which reports plain success; deleting pages builds its own result because it must
 * ask for a full rewrite. Edits that bring in a second file load it before touching the working
 * document, so a failed load leaves that document as it was.
 */
#include "page_handlers.hpp"

#include "a11y/headings.hpp"
#include "engine/source_document.hpp"
#include "organize/import.hpp"
#include "organize/info.hpp"
#include "organize/limits.hpp"
#include "organize/page_edits.hpp"
#include "preflight/xmp.hpp"

namespace vl::engine::detail {
namespace {

// The library did the whole change (its answer is not needed); nothing to
// ask of the next save.
template <typename T, typename E>
Handled done(base::Result<T, E> result) {
  // EngineError is built from whichever error type the operation has, so a new operation can use
  // done only if its error converts.
  if (!result.ok()) return base::err(EngineError(std::move(result).error()));
  return DispatchResult{};
}

}  // namespace

Handled apply_edit(cos::Document& working, const RotatePages& edit, EditContext&) {
  return done(organize::rotate_pages(working, edit.pages, edit.degrees));
}

Handled apply_edit(cos::Document& working, const DeletePages& edit, EditContext&) {
  VL_CHECK(organize::delete_pages(working, edit.pages));
  // An incremental PDF save appends to the old file and would leave the deleted pages' data in it.
  // This flag is why the handler can't end in done, which returns a default result.
  return DispatchResult{.full_rewrite = true, .notes = {}, .form_import = std::nullopt};
}

Handled apply_edit(cos::Document& working, const MovePages& edit, EditContext&) {
  return done(organize::move_pages(working, edit.pages, edit.to));
}

Handled apply_edit(cos::Document& working, const InsertBlankPage& edit, EditContext&) {
  return done(organize::insert_blank_page(working, edit.at, edit.width, edit.height));
}

Handled apply_edit(cos::Document& working, const DuplicatePages& edit, EditContext&) {
  return done(organize::duplicate_pages(working, edit.pages));
}

Handled apply_edit(cos::Document& working, const ReplacePages& edit, EditContext&) {
  // The last argument is the password, here none. The loaded document is a local and lives until
  // replace_pages has returned.
  VL_TRY(const cos::Document source, load_named_source(edit.source_name, edit.source, std::nullopt));
  return done(organize::replace_pages(working, edit.pages, source, edit.source_pages));
}

Handled apply_edit(cos::Document& working, const SetPageBoxes& edit, EditContext&) {
  return done(organize::boxes::set_page_boxes(working, edit.pages, edit.box, edit.change));
}

Handled apply_edit(cos::Document& working, const SetInfo& edit, EditContext&) {
  // The key is normalised once, so that the information entry and the XMP packet are changed under
  // the same name.
  const std::string key = organize::standard_info_key(edit.key);
  // Has to come before the mirroring, which is given the key but not the value. On failure the
  // handler returns here and the packet stays unchanged.
  VL_CHECK(organize::set_info_text(working, key, edit.value));
  // An XMP packet shows the same entries: it follows, or the two disagree.
  preflight::xmp::mirror_info(working, key);
  return DispatchResult{};
}

Handled apply_edit(cos::Document& working, const InsertPagesFrom& edit, EditContext&) {
  VL_TRY(const cos::Document source, load_named_source(edit.source_name, edit.source, std::nullopt));
  std::vector<std::uint64_t> all;
  // Only an absent list means the whole source; a list that is present but empty is passed on as
  // it is.
  if (!edit.source_pages) {
    // Counts the pages of the source, not of the working document. Three pages give the indices 0,
    // 1 and 2.
    VL_TRY(const std::uint64_t count, organize::page_count(source));
    all.resize(count);
    for (std::uint64_t i = 0; i < count; ++i) all[i] = i;
  }
  return done(organize::import::insert_pages(working, source, edit.source_pages ? *edit.source_pages : all, edit.at));
}

Handled apply_edit(cos::Document& working, const AddBookmark& edit, EditContext&) {
  return done(organize::outline::add_item(working, edit.parent, edit.position, edit.title, edit.page));
}

Handled apply_edit(cos::Document& working, const RenameBookmark& edit, EditContext&) {
  return done(organize::outline::rename_item(working, edit.path, edit.title));
}

Handled apply_edit(cos::Document& working, const DeleteBookmark& edit, EditContext&) {
  return done(organize::outline::delete_item(working, edit.path));
}

Handled apply_edit(cos::Document& working, const MoveBookmark& edit, EditContext&) {
  return done(organize::outline::move_item(working, edit.path, edit.new_parent, edit.position));
}

Handled apply_edit(cos::Document& working, const SetBookmarkPage& edit, EditContext&) {
  return done(organize::outline::set_item_page(working, edit.path, edit.page));
}

Handled apply_edit(cos::Document& working, const BookmarksFromStructure&, EditContext&) {
  std::vector<organize::outline::Heading> items;
  // The headings are copied out in full before the outline is changed. Titles are moved, so the
  // collected headings aren't usable afterwards; element and level go along with each title and
  // page.
  for (a11y::headings::Heading& heading : a11y::headings::collect_headings(working)) {
    items.push_back({std::move(heading.title), heading.page, heading.element, heading.level});
  }
  return done(organize::outline::items_from_headings(working, "Untitled", items));
}

Handled apply_edit(cos::Document& working, const NumberPages& edit, EditContext&) {
  // Refused in the user's own words, before the library would wrap it as a
  // failure to process the labels.
  if (edit.prefix.size() > organize::kMaxLabelBytes) {
    return base::err(EngineError(organize::Error::invalid("a prefix exceeds 1024 UTF-8 bytes")));
  }
  return done(organize::labels::set_page_labels(working, edit.first, edit.last, edit.style, edit.prefix, edit.start));
}

Handled apply_edit(cos::Document& working, const SetInitialView& edit, EditContext&) {
  return done(organize::view::apply_initial_view(working, edit.view));
}

}  // namespace vl::engine::detail
