/*
 * Applies comment and link edits to a working document by passing their fields to the annot
 * library, with overload resolution on the edit's type picking the handler. Handlers that need an
 * item stamp ask the context for it first and go on only if that succeeds, so a failed stamp
 * leaves the document as it was. Library results then pass through done(), which turns them into
 * the engine's result type; the two bulk link handlers check a count instead. The context also
 * carries a page index from one added comment to the next.
 */
#include "comment_handlers.hpp"

#include "annot/comment_edits.hpp"
#include "annot/create.hpp"
#include "annot/links.hpp"

namespace vl::engine::detail {

namespace {

// Drops the value of a successful library call and keeps just success or failure. T is deduced, so
// library calls with different value types can share this helper.
template <typename T>
Handled done(base::Result<T, annot::Error> result) {
  // Moving the error out is why the result is taken by value; the annot::Error ends up wrapped in
  // an EngineError.
  if (!result.ok()) return base::err(EngineError(std::move(result).error()));
  return DispatchResult{};
}

}  // namespace

Handled apply_edit(cos::Document& working, const AddComment& edit, EditContext& context) {
  VL_TRY(const ItemStamp stamp, context.new_item());
  // Built when the first comment is added and then kept in the context, so later additions with
  // the same context reuse it. The library gets a raw pointer; ownership stays with the context.
  if (!context.comment_pages) context.comment_pages = std::make_unique<model::PageIndex>();
  return done(annot::create_annotation(working, edit.comment, stamp, context.comment_pages.get()));
}

// Takes no stamp, as no comment is left to carry one.
Handled apply_edit(cos::Document& working, const DeleteComment& edit, EditContext&) {
  return done(annot::delete_annotation(working, edit.comment.page, edit.comment.index));
}

Handled apply_edit(cos::Document& working, const EditComment& edit, EditContext& context) {
  VL_TRY(const ItemStamp stamp, context.new_item());
  return done(annot::set_contents(working, edit.comment.page, edit.comment.index, edit.text, stamp));
}

Handled apply_edit(cos::Document& working, const Reply& edit, EditContext& context) {
  VL_TRY(const ItemStamp stamp, context.new_item());
  return done(annot::reply(working, edit.comment.page, edit.comment.index, edit.text, edit.author, stamp));
}

Handled apply_edit(cos::Document& working, const SetReviewStatus& edit, EditContext& context) {
  VL_TRY(const ItemStamp stamp, context.new_item());
  return done(annot::set_review_state(working, edit.comment.page, edit.comment.index, edit.state, edit.author, stamp));
}

Handled apply_edit(cos::Document& working, const Erase& edit, EditContext& context) {
  VL_TRY(const ItemStamp stamp, context.new_item());
  return done(annot::erase_ink(working, edit.comment.page, edit.comment.index, edit.path, edit.width, stamp));
}

// The place is given by page and quads, not by the index of an existing comment.
Handled apply_edit(cos::Document& working, const ReplaceText& edit, EditContext& context) {
  VL_TRY(const ItemStamp stamp, context.new_item());
  return done(
      annot::replace_text(working, edit.page, edit.quads, edit.new_text, edit.author, edit.strike, edit.insert, stamp));
}

Handled apply_edit(cos::Document& working, const SetCheckmark& edit, EditContext& context) {
  VL_TRY(const ItemStamp stamp, context.new_item());
  return done(annot::set_marked(working, edit.comment.page, edit.comment.index, edit.marked, edit.author, stamp));
}

// Sets the flag without asking for a stamp, so locking hands the library no new date or name.
Handled apply_edit(cos::Document& working, const LockComment& edit, EditContext&) {
  return done(annot::set_locked(working, edit.comment.page, edit.comment.index, edit.locked));
}

Handled apply_edit(cos::Document& working, const MoveComment& edit, EditContext& context) {
  VL_TRY(const ItemStamp stamp, context.new_item());
  return done(annot::move_annotation(working, edit.comment.page, edit.comment.index, edit.dx, edit.dy, stamp));
}

Handled apply_edit(cos::Document& working, const ResizeComment& edit, EditContext& context) {
  VL_TRY(const ItemStamp stamp, context.new_item());
  return done(annot::resize(working, edit.comment.page, edit.comment.index, edit.rect, stamp));
}

Handled apply_edit(cos::Document& working, const StyleComment& edit, EditContext& context) {
  VL_TRY(const ItemStamp stamp, context.new_item());
  // Filled by position: the order of these values has to follow the members of StyleChange.
  const annot::StyleChange change{edit.colour, edit.opacity, edit.width, edit.line_endings};
  return done(annot::restyle(working, edit.comment.page, edit.comment.index, change, stamp));
}

Handled apply_edit(cos::Document& working, const FillComment& edit, EditContext& context) {
  VL_TRY(const ItemStamp stamp, context.new_item());
  return done(annot::set_fill_colour(working, edit.comment.page, edit.comment.index, edit.fill, stamp));
}

Handled apply_edit(cos::Document& working, const SetCommentInfo& edit, EditContext& context) {
  VL_TRY(const ItemStamp stamp, context.new_item());
  // Also filled by position, so a reordering of NoteProperties has to be repeated here.
  const annot::NoteProperties properties{edit.author, edit.subject, edit.icon};
  return done(annot::set_note_properties(working, edit.comment.page, edit.comment.index, properties, stamp));
}

Handled apply_edit(cos::Document& working, const AddLink& edit, EditContext&) {
  return done(annot::links::add_link(working, edit.page, edit.rect, edit.target, edit.look));
}

Handled apply_edit(cos::Document& working, const EditLink& edit, EditContext&) {
  return done(annot::links::edit_link(working, edit.page, edit.index, edit.rect, edit.target, edit.look));
}

Handled apply_edit(cos::Document& working, const DeleteLink& edit, EditContext&) {
  return done(annot::links::delete_link(working, edit.page, edit.index));
}

Handled apply_edit(cos::Document& working, const RemoveAllLinks& edit, EditContext&) {
  // Keeps two cases apart: without a page list the library gets an empty optional, while a list,
  // even one with no entries, arrives as a span. The span borrows the edit's own storage, which
  // outlives the call.
  std::optional<std::span<const std::uint64_t>> pages;
  if (edit.pages) pages = std::span<const std::uint64_t>(*edit.pages);
  VL_TRY(const std::uint64_t removed, annot::links::remove_links(working, pages));
  // Removing nothing is refused, so that no empty step lands on the undo
  // list.
  if (removed == 0) return base::err(EngineError(EngineError::Message{"there are no links to remove"}));
  return DispatchResult{};
}

Handled apply_edit(cos::Document& working, const CreateLinks& edit, EditContext&) {
  VL_TRY(const std::uint64_t made, annot::links::add_address_links(working, edit.links, edit.look));
  // Making no links is an error as well, so success here means that at least one link was added.
  if (made == 0) return base::err(EngineError(EngineError::Message{"no web addresses were found"}));
  return DispatchResult{};
}

}  // namespace vl::engine::detail
