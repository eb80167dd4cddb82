// Appearances written into widgets: a new normal appearance merged into a
// widget's /AP, and the one that shows a text, combo or list field's value,
// built one at a time as a field is filled in or by the thousand for a
// viewer's copy.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"
#include "forms/field.hpp"

namespace vl::forms::detail {

// The fonts that appearances built together share. An appearance holds
// the built-in Helvetica, or a font /DR holds in place, as a dictionary of
// its own; a renderer loads a font once per object, so a page of thousands
// of widgets would load thousands of Helveticas. Each distinct dictionary is
// added to the document once and the appearances refer to it.
class SharedFonts {
 public:
  // The stream's resource fonts given in place become references; one that
  // cannot be added stays as it is.
  void share(cos::Document& document, cos::Stream& appearance);

 private:
  // By resource name: the dictionaries added and their references.
  std::map<std::string, std::vector<std::pair<cos::Object, cos::Object>>, std::less<>> added_;
};

// The normal appearance of a text, combo or list widget showing the values
// (the field's recognised format applied, no script run), added to the
// document as << /N reference >>; empty when no object number is left.
// Its fonts are shared through fonts when given.
cos::Dictionary value_appearance(cos::Document& document, const Field& field, const Widget& widget,
                                 const std::vector<std::string>& values, SharedFonts* fonts = nullptr);

// The widget's /AP with the new entries merged in (merge_widget_appearance),
// written.
base::Status<Error> write_widget_appearance(cos::Document& document, cos::ObjectId widget,
                                            const cos::Dictionary& appearance);

}  // namespace vl::forms::detail
