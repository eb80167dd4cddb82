// The entries each kind of new comment adds to its dictionary after the
// common ones, and the file objects a file attachment brings along.
#pragma once

#include "annot/create.hpp"
#include "annot/edit_stamp.hpp"
#include "annot/error.hpp"
#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"

namespace vl::annot::detail {

// rect is the comment's Rect from the geometry check; page the page's
// object. Only a file attachment can fail (a name that is empty after
// trimming, before anything is stored; or storing its file objects).
base::Status<Error> write_kind_entries(cos::Document& document, cos::Dictionary& annotation,
                                       const NewAnnotation& request, const Rect& rect, cos::ObjectId page,
                                       const EditStamp& stamp);

// The DA of text boxes: "r g b rg /Helv size Tf".
std::string text_box_appearance(const Rgb& color, double size);

}  // namespace vl::annot::detail
