/*
 * Makes a copy of a document in which text, combo and list widgets that lack an appearance are
 * given one, leaving the document itself unchanged. The three entry points differ only in how they
 * read the fields; all then go through with_appearances_for. None is returned when no widget
 * needed drawing, so the caller can go on using its own document.
 */
#include "forms/viewer_appearances.hpp"

#include "forms/limits.hpp"
#include "forms/read_fields.hpp"
#include "reader_detail.hpp"
#include "widget_appearances.hpp"

namespace vl::forms {

namespace {

bool shows_value(FieldKind kind) {
  return kind == FieldKind::Text || kind == FieldKind::Combo || kind == FieldKind::List;
}

// The sum over all values of the field, so a list with many short entries can pass the limit as
// well as one long text, and is then skipped whole.
std::uint64_t value_bytes(const Field& field) {
  std::uint64_t bytes = 0;
  for (const std::string& value : field.value) bytes += value.size();
  return bytes;
}

// The appearances for the widgets of the given fields that are placed on a
// page.
std::optional<cos::Document> with_appearances_for(const cos::Document& document, const std::vector<Field>& fields) {
  std::optional<cos::Document> copy;
  std::size_t built = 0;
  // The appearances share their fonts: a renderer loads a font once per
  // object.
  detail::SharedFonts fonts;
  for (const Field& field : fields) {
    if (!shows_value(field.kind) || value_bytes(field) > limits::kMaxViewerValueBytes) continue;
    for (const Widget& widget : field.widgets) {
      if (!widget.appearance_missing || !widget.page || widget.hidden) continue;
      // At the limit the copy is returned with what was built so far. Attempts are counted,
      // including those whose write fails.
      if (built == limits::kMaxViewerAppearances) return copy;
      ++built;
      // Cloned at the first widget that needs it, so a document with nothing to draw costs no
      // copy.
      if (!copy) copy = document.clone();
      // A widget that cannot take the new appearance keeps its own.
      (void)detail::write_widget_appearance(*copy, widget.id,
                                            detail::value_appearance(*copy, field, widget, field.value, &fonts));
    }
  }
  return copy;
}

}  // namespace

std::optional<cos::Document> with_viewer_appearances(const cos::Document& document) {
  return with_appearances_for(document, read_fields(document));
}

std::optional<cos::Document> with_viewer_appearances(const cos::Document& document,
                                                     std::span<const cos::ObjectId> pages) {
  return with_appearances_for(document, detail::read_fields_on(document, pages));
}

std::optional<cos::Document> with_viewer_appearances_walked(const cos::Document& document,
                                                            std::span<const cos::ObjectId> pages,
                                                            std::span<const model::PageAnnotations> annotations) {
  return with_appearances_for(document, detail::read_fields_walked(document, pages, annotations));
}

}  // namespace vl::forms
