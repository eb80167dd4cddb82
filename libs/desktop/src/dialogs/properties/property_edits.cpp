/*
 * Copies a document's editable properties and later compares the copy with the document, yielding
 * edits only for what differs.
 */
#include "property_edits.hpp"

namespace vl::desktop::dialogs {

PropertyBuffers property_buffers(const engine::Document& document) {
  PropertyBuffers buffers;
  buffers.document = document.id();
  for (std::size_t i = 0; i < kInfoKeys.size(); ++i) buffers.info[i] = document.info_entry(kInfoKeys[i]).value_or("");
  buffers.view = document.initial_view();
  return buffers;
}

std::vector<engine::Edit> property_edits(const engine::Document& document, const PropertyBuffers& buffers) {
  std::vector<engine::Edit> edits;
  // Values read from one document must not be compared with another's: each difference would
  // become an edit to the wrong one.
  if (buffers.document != document.id()) return edits;
  for (std::size_t i = 0; i < kInfoKeys.size(); ++i) {
    // A missing entry counts as empty, as it does in property_buffers(), so a field left blank
    // writes nothing.
    if (buffers.info[i] != document.info_entry(kInfoKeys[i]).value_or("")) {
      edits.emplace_back(engine::SetInfo{std::string(kInfoKeys[i]), buffers.info[i]});
    }
  }
  if (buffers.view && buffers.view != document.initial_view())
    edits.emplace_back(engine::SetInitialView{*buffers.view});
  return edits;
}

std::optional<engine::Edit> properties_edit(const engine::Document& document, const PropertyBuffers& buffers) {
  std::vector<engine::Edit> edits = property_edits(document, buffers);
  if (edits.empty()) return std::nullopt;
  return engine::Edit(engine::Batch{"Change document properties", std::move(edits)});
}

}  // namespace vl::desktop::dialogs
