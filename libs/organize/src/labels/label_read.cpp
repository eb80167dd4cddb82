// Reading the /PageLabels number tree through the one reader the inspection
// uses too; its warnings go to the log, as this interface reports none.
#include "organize/labels.hpp"

#include <utility>

#include "base/log.hpp"
#include "cos/names.hpp"
#include "detail/catalog.hpp"
#include "model/page_labels.hpp"

namespace vl::organize::labels {

base::Result<std::vector<LabelRange>, Error> read_page_labels(const cos::Document& document) {
  const std::optional<organize::detail::Catalog> catalog = organize::detail::find_catalog(document);
  const cos::Object* tree = catalog ? catalog->dict().get(cos::names::kPageLabels) : nullptr;
  if (!tree) return std::vector<LabelRange>();
  auto read = model::read_page_labels(*tree, model::document_lookup(document));
  if (!read.ok()) return base::err(label_error(read.error()));
  for (const std::string& warning : read.value().warnings) {
    VL_LOG(Warn, "vellarin::organize", "Page labels: " << warning);
  }
  std::vector<LabelRange> ranges;
  ranges.reserve(read.value().ranges.size());
  for (model::PageLabelRange& range : read.value().ranges) {
    const LabelStyle style =
        range.style ? style_from_name(base::as_bytes(std::string_view(&range.style, 1))) : LabelStyle::None;
    ranges.push_back({std::move(range.prefix), range.start, range.first, style});
  }
  return ranges;
}

}  // namespace vl::organize::labels
