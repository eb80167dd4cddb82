// Reading comments already stored in a document, whoever wrote them: texts,
// flags, line endings, points, border widths and placed signature pictures.
// None of these changes the document; the readers never fail, and the two
// address-based ones fail only on address errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "annot/error.hpp"
#include "annot/line_ending.hpp"
#include "annot/point.hpp"
#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "model/comment.hpp"

namespace vl::annot {

// The entry (followed) as text: a string decoded as a PDF text string, a
// name's bytes as UTF-8; NULs and then white space trimmed at both ends;
// none when empty or of another kind.
std::optional<std::string> read_text(const cos::Document& document, const cos::Dictionary& dict, cos::KeyView key);

using model::is_comment_subtype;

// Square, Circle and Polygon: the subtypes whose fill can be set.
bool is_fillable_subtype(std::string_view subtype);

// The endings of a line or polyline (two: [None, None] without LE) or of a
// callout text box (one); none for other kinds and for an LE that names no
// ending. Direct entries only.
std::optional<std::vector<LineEnding>> line_endings(const cos::Dictionary& annotation);

// The numbers of a direct array (other elements skipped) as points; none
// unless there are more than three, an even count, all finite.
std::optional<std::vector<Point>> read_points(const cos::Dictionary& annotation, cos::KeyView key);

// F (followed) as an integer; 0 when missing or of another kind.
std::int64_t dictionary_flags(const cos::Document& document, const cos::Dictionary& annotation);

// BS (followed) W as a number, negative counting as 0; 1 without either.
// Border arrays are not read.
double border_width(const cos::Document& document, const cos::Dictionary& annotation);

// The picture object of a signature or initials picture placed at the
// address (a Stamp named VLCustomSignature or VLCustomInitials with
// VLPictureImage true); none for anything else.
base::Result<std::optional<cos::ObjectId>, Error> signature_picture(const cos::Document& document, std::uint64_t page,
                                                                    std::uint64_t index);
// VLPictureRotate of the comment at the address reduced into 0..359 and
// down to a multiple of 90; 0 when missing.
base::Result<int, Error> picture_rotation(const cos::Document& document, std::uint64_t page, std::uint64_t index);

}  // namespace vl::annot
