// Measurements as markup annotations: a Line for a distance, a PolyLine for
// a perimeter, a Polygon for an area, marked by their intent and carrying
// their measure dictionary. Created, found, read back (the reading is
// recomputed, never trusted from stored text) and listed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "annot/edit_stamp.hpp"
#include "annot/style.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "measure/error.hpp"
#include "measure/records.hpp"

namespace vl::measure {

struct MeasureRequest {
  annot::AnnotStyle style;
  std::vector<Point> points;  // page space
  Scale scale;
  std::string label;   // at most 512 bytes
  std::string author;  // at most 512 bytes
  std::uint64_t page = 0;
  Kind kind = Kind::Distance;

  bool operator==(const MeasureRequest&) const = default;
};

// A page with its inherited keys merged in.
struct PageRef {
  cos::ObjectId id;
  cos::Dictionary dictionary;
};

struct FoundAnnotation {
  cos::ObjectId id;
  cos::Dictionary dictionary;  // a copy
};

// The look the measuring tools give a new measurement: the default style
// in blue, opaque, one point wide.
annot::AnnotStyle measurement_style();

// The new annotation's index in the page's Annots. The whole measurement is
// built on a copy of the document that replaces it only on success, so a
// failure at any step leaves the document as it was.
base::Result<std::uint64_t, Error> build_measurement_annot(cos::Document& document, const MeasureRequest& request,
                                                           const annot::EditStamp& stamp);

// "measurement page does not exist" past the last page.
base::Result<PageRef, Error> page_at(const cos::Document& document, std::uint64_t page);
base::Result<FoundAnnotation, Error> find_annotation(const cos::Document& document, std::uint64_t page,
                                                     std::uint64_t index);
base::Result<Measurement, Error> read_measurement(const cos::Document& document, const cos::Dictionary& annotation,
                                                  Kind kind, std::uint64_t page, std::uint64_t index);
// Never fails: unreadable measurement annotations go to unsupported; the
// walk stops after kMaxListedAnnotations Annots entries (truncated).
MeasurementList list_measurements(const cos::Document& document);

}  // namespace vl::measure
