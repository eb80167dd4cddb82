// A layout written into the open document as static pages: content
// streams in the standard fonts, image XObjects stored once per distinct
// picture, AcroForm fields and widgets, and the VLXfaLayout record. Changes
// the in-memory document only, and only when the whole write succeeds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "xfa/error.hpp"
#include "xfa/form.hpp"
#include "xfa/layout.hpp"

namespace vl::xfa::pdf {

// Pictures decoded in one write, in pixels: past it, pictures are left out.
inline constexpr std::uint64_t kMaxDecodedPixels = 100'000'000;
// Known image objects by digest, and failed pictures remembered.
inline constexpr std::size_t kMaxKnownImages = 1000;
inline constexpr std::size_t kMaxFailedImages = 10000;
// Page-tree kids looked at for the images of an earlier write.
inline constexpr std::size_t kMaxExistingPages = 10000;
// The largest /MaxLen written.
inline constexpr std::uint64_t kMaxFieldLength = 100000;

base::Result<LayoutInfo, Error> write_layout(cos::Document& document, const layout::Layout& layout);

// Three decimals at most, trailing zeros dropped; NaN, infinities and
// magnitudes below 0.0005 give 0.
std::string format_number(double value);
std::string format_color(const layout::Colour& colour);

using Digest = std::array<std::uint8_t, 32>;
Digest image_digest(base::ByteSpan bytes);
std::string hex_digest(const Digest& digest);
std::optional<Digest> parse_digest(base::ByteSpan text);

cos::Dictionary font_dictionary(std::string_view base_font);
// (resource name, base font name) of the twelve fonts.
std::vector<std::pair<std::string_view, std::string_view>> standard_fonts();

// A check box's on value as a name: blanks, controls and delimiters as
// "_"; empty and "Off" give "Yes".
std::string state_name(std::string_view on_value);
std::string default_appearance(const text::Font& font);

// Catalog and page tree.
struct Catalog {
  cos::ObjectId id;
  cos::Dictionary dict;
};
base::Result<Catalog, Error> catalog(const cos::Document& document);
// The /Pages root, made when missing; the flag says the catalog changed.
std::pair<cos::ObjectId, bool> page_tree_root(cos::Document& document, cos::Dictionary& catalog);
base::Status<Error> replace_page_tree(cos::Document& document, cos::ObjectId root,
                                      const std::vector<cos::ObjectId>& pages);
base::Status<Error> set_group_kids(cos::Document& document, cos::ObjectId parent,
                                   const std::vector<cos::ObjectId>& kids, const std::optional<std::string>& state);

// Values as PDF objects.
cos::Object text_string(std::string_view text);
cos::Object choice_value(std::string_view value, bool multi_select);
cos::Object option_entry(const std::pair<std::string, std::string>& item);
std::vector<std::size_t> option_indices(std::string_view value, bool multi_select,
                                        const std::vector<std::pair<std::string, std::string>>& items);
cos::Object color_array(const layout::Colour& colour);

}  // namespace vl::xfa::pdf
