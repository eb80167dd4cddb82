#include "content_handlers.hpp"

#include <numeric>

#include "model/page.hpp"

namespace vl::engine::detail {
namespace {

Handled done(base::Status<edit::Error> status) {
  if (!status.ok()) return base::err(EngineError(std::move(status).error()));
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
  std::vector<std::uint64_t> every(model::pages(working).size());
  std::iota(every.begin(), every.end(), std::uint64_t{0});
  auto removed = edit::remove_decorations(working, every, edit.kind);
  if (!removed.ok()) return base::err(EngineError(std::move(removed).error()));
  if (*removed == 0) return base::err(EngineError(edit::Error::message("there is nothing to remove")));
  return DispatchResult{};
}

}  // namespace vl::engine::detail
