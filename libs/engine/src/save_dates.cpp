/*
 * Points the save's metadata at a dated packet when the options carry a modification date, and
 * otherwise returns them unchanged.
 */
#include "detail/save_dates.hpp"

#include "preflight/xmp.hpp"

namespace vl::engine::detail {

cos::SaveOptions with_metadata_dates(cos::SaveOptions options, const cos::Document& document) {
  if (options.modification_date) options.metadata = preflight::xmp::dated_packet(document, *options.modification_date);
  return options;
}

}  // namespace vl::engine::detail
