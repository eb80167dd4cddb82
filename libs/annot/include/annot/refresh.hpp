// Keeping a comment's drawing in step with its dictionary: the normal
// appearance generated anew after a change, and the rich text of text boxes
// rebuilt from their plain text.
#pragma once

#include <optional>

#include "annot/error.hpp"
#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"

namespace vl::annot {

// Stores a new normal appearance drawn from the annotation's dictionary and
// points AP N at it (AP becomes a direct dictionary without D and R; AS is
// removed). A turned picture stamp keeps the Matrix of its old appearance.
// CannotRestyle, with nothing changed, when the kind is not drawn here.
// M is not changed; the old stream stays in the document, unreferenced.
base::Status<Error> refresh_appearance(cos::Document& document, cos::ObjectId annotation);

// The Matrix entry, as stored, of the stream AP N leads to; none when there
// is no such stream.
std::optional<cos::Object> normal_appearance_matrix(const cos::Document& document, const cos::Object& ap);

// Sets DS and RC of a text box from its Contents (a direct string) and the
// colour and size of its DA, aligned by its Q; the font is always
// Helvetica. Reads nothing but the dictionary; never fails.
void write_rich_text(cos::Dictionary& annotation);

}  // namespace vl::annot
