// Content the program puts on pages: each piece a content stream of its own
// in the page's Contents, labelled by the private key VLMark; the page's own
// content bracketed by two tiny "q %Vellarin" / "Q %Vellarin" streams the
// first time something is appended after it, so a graphics state the page
// leaves behind cannot leak into what follows; fonts, transparency states
// and pictures under private resource names.
//
// Every operation changes the document through its change table; none
// keeps state between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"
#include "edit/error.hpp"
#include "model/page.hpp"

namespace vl::edit {

using Status = base::Status<Error>;

// The labels of the bracketing streams and of the three page decorations.
inline constexpr std::string_view kWrapLabel = "Wrap";

// An image or form XObject already stored in the document; width and
// height in its own units (pixels for an image, the box for a form).
struct PlacedArtwork {
  cos::ObjectId id;
  double width = 0;
  double height = 0;
  bool is_image = true;
  bool operator==(const PlacedArtwork&) const = default;
};

// The label of a Contents entry (a reference followed): VLMark of the
// dictionary or stream dictionary, as UTF-8 text; none without one.
std::optional<std::string> content_marker(const cos::Document& document, const cos::Object& entry);

// The references among the entries that name streams, in order. A damaged
// file's Contents may name a missing object or something else; written
// back, such an entry would make the array one other readers reject.
std::vector<cos::Object> stream_entries(const cos::Document& document, std::span<const cos::Object> entries);

// The page's Contents as a list of references to its streams. A direct
// stream is stored as a new object first, and entries that name no stream
// are left out, so the list stays valid when written back as an array.
base::Result<std::vector<cos::Object>, Error> page_content_list(cos::Document& document, const model::Page& page);

// Adds the bytes as a Flate-compressed stream labelled `label` and appends
// it to the page's Contents: in front when underneath (never bracketed),
// else at the end, bracketing the page's own content first when needed.
Status append_page_content(cos::Document& document, const model::Page& page, std::string_view label,
                           base::ByteSpan content, bool underneath);

// A font already stored in the document and the resource name content
// calls it by.
using NamedFont = std::pair<std::string, cos::ObjectId>;

// VLHelv always; VLTimes and VLCour when the content names them; the named
// fonts given; with opacity also the transparency state
// VLGS{round(opacity × 100)}.
Status add_text_resources(cos::Document& document, const model::Page& page, bool with_opacity, double opacity,
                          std::optional<base::ByteSpan> content, std::span<const NamedFont> named = {});

// The artwork as the XObject resource VLPic{object number}.
Status add_xobject_resource(cos::Document& document, const model::Page& page, const PlacedArtwork& artwork);

// One labelled piece of content over page `page` (text recognition and
// redaction overlays use it), with the standard fonts it names and the
// named fonts given (text recognition's embedded ones).
Status add_watermark_text(cos::Document& document, std::size_t page, std::string_view label, base::ByteSpan content,
                          std::span<const NamedFont> named = {});

// NoSuchPage for the first index not below count.
Status check_pages(std::span<const std::uint64_t> pages, std::size_t count);

// "the standard fonts can't draw "{c}" (U+{hex}); only Western European
// characters can be added as text for now".
Error undrawable_char_error(char32_t c);
// The first character of the text, line breaks aside, that the standard
// fonts cannot draw, as that error.
Status check_drawable(std::string_view text);

// The name of the transparency state of an opacity: VLGS and the opacity
// × 100 rounded half away from zero (saturated; not a number gives 0).
std::string opacity_state_name(double opacity);

// The page's record with what editing changed read anew: the page object
// as it now stands, the inherited attributes it lacks taken from page.
model::Page refreshed_page(const cos::Document& document, const model::Page& page);

}  // namespace vl::edit
