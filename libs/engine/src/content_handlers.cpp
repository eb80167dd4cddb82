#include "content_handlers.hpp"

#include <limits>
#include <numeric>

#include "model/page.hpp"

namespace vl::engine::detail {
namespace {

template <typename T>
Handled done(base::Result<T, edit::Error> result) {
  if (!result.ok()) return base::err(EngineError(std::move(result).error()));
  return DispatchResult{};
}

// A page or item index past the word size names nothing.
std::size_t word(std::uint64_t v) {
  return v > std::numeric_limits<std::size_t>::max() ? std::numeric_limits<std::size_t>::max()
                                                     : static_cast<std::size_t>(v);
}

std::vector<std::uint64_t> every_page(const cos::Document& document) {
  std::vector<std::uint64_t> every(model::pages(document).size());
  std::iota(every.begin(), every.end(), std::uint64_t{0});
  return every;
}

Handled flattened(cos::Document& working, base::Result<edit::FlattenOutcome, edit::Error> outcome) {
  if (!outcome.ok()) return base::err(EngineError(std::move(outcome).error()));
  if (outcome->kept > 0) {
    working.add_warning(std::to_string(outcome->kept) + (outcome->kept == 1 ? " annotation has" : " annotations have") +
                        " no appearance that can be drawn and stayed on the page");
  }
  return DispatchResult{};
}

}  // namespace

Handled apply_edit(cos::Document& working, const HeaderFooter& edit, EditContext& context) {
  const edit::Date today{context.today.year, context.today.month, context.today.day};
  return done(edit::add_header_footer(working, edit.pages, edit.options, edit.update, today));
}

Handled apply_edit(cos::Document& working, const Watermark& edit, EditContext&) {
  return done(edit::add_watermark(working, edit.pages, edit.options, edit.update));
}

Handled apply_edit(cos::Document& working, const Background& edit, EditContext&) {
  return done(edit::add_background(working, edit.pages, edit.options, edit.update));
}

Handled apply_edit(cos::Document& working, const RemovePageDecoration& edit, EditContext&) {
  const std::vector<std::uint64_t> every = every_page(working);
  auto removed = edit::remove_decorations(working, every, edit.kind);
  if (!removed.ok()) return base::err(EngineError(std::move(removed).error()));
  if (*removed == 0) return base::err(EngineError(edit::Error::message("there is nothing to remove")));
  return DispatchResult{};
}

Handled apply_edit(cos::Document& working, const AddText& edit, EditContext&) {
  return done(edit::added::add_item(working, word(edit.page), edit.item));
}

Handled apply_edit(cos::Document& working, const EditAddedItem& edit, EditContext&) {
  return done(edit::added::update_item(working, word(edit.page), word(edit.index), edit.item));
}

Handled apply_edit(cos::Document& working, const DeleteAddedItem& edit, EditContext&) {
  return done(edit::added::delete_item(working, word(edit.page), word(edit.index)));
}

Handled apply_edit(cos::Document& working, const Flatten& edit, EditContext&) {
  return flattened(working, edit::flatten_annotations_flags(working, every_page(working), edit.comments, edit.fields));
}

Handled apply_edit(cos::Document& working, const FlattenFillSign&, EditContext&) {
  return flattened(working, edit::flatten_fill_sign(working, every_page(working)));
}

}  // namespace vl::engine::detail
