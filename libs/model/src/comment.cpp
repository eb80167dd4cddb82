/*
 * Turns an annotation dictionary into a Comment and puts a list of them in reading order.
 * comment_subtype decides whether an annotation counts as a comment and yields the subtype that
 * read_comment takes. read_comment fills the fields one by one, following references through the
 * lookup; an entry that is missing or of the wrong kind leaves its field empty or at its default
 * and does not fail the read. Text goes through shown_text, so blank text reads the same as none.
 */
#include "model/comment.hpp"

#include <algorithm>
#include <charconv>
#include <compare>
#include <string_view>
#include <utility>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "model/fill_sign.hpp"

namespace vl::model {

namespace names = cos::names;

namespace {

// Bit 8 of /F counted from 1, so 1 << 7.
constexpr std::int64_t kLockedFlag = 128;

// A list of exclusions: a subtype not named here, even an unknown one, counts as a comment.
constexpr std::array<std::string_view, 10> kNotComments = {
    names::kLink,      names::kWidget, names::kPopup,       names::kScreen,  names::kMovie,
    names::kRichMedia, names::k3D,     names::kPrinterMark, names::kTrapNet, names::kWatermark,
};

// Null only when the chain is cyclic or too long; a reference to nothing gives a Null object
// instead. A direct value comes back as a pointer to itself, so it must outlive the result.
const cos::Object* resolved(const cos::Object& value, const ObjectLookup& lookup) {
  const std::optional<Followed> end = follow(lookup, value);
  return end ? end->object : nullptr;
}

// The elements of the array at key, each followed, as numbers (0 for
// anything else); none when the entry is no array.
std::optional<std::vector<float>> numbers(const cos::Dictionary& dict, cos::KeyView key, const ObjectLookup& lookup) {
  const cos::Object* value = followed(dict, key, lookup);
  const cos::Object::Array* array = value ? value->as_array() : nullptr;
  if (!array) return std::nullopt;
  std::vector<float> out;
  out.reserve(array->size());
  for (const cos::Object& element : *array) {
    const cos::Object* number = resolved(element, lookup);
    // An unreadable element still takes its place, so the callers' size checks count the array as
    // the file wrote it.
    out.push_back(number ? static_cast<float>(number->as_f64().value_or(0)) : 0.f);
  }
  return out;
}

// A DA operand: a PDF number, which may carry a leading +; 0 otherwise.
float operand(std::string_view token) {
  // std::from_chars accepts a minus sign but no plus.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  float value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  // The whole token has to be a number: "0.5x" gives 0, not 0.5.
  return ec == std::errc() && end == token.data() + token.size() ? value : 0.f;
}

// The colour the first "rg" of a text box's DA sets.
std::optional<std::array<float, 3>> text_box_colour(const cos::Dictionary& dict, const ObjectLookup& lookup) {
  // For "0 0 1 rg /Helv 12 Tf" the tokens before "rg" are 0, 0 and 1, which gives blue. With fewer
  // than three tokens before the first "rg" there is no colour, and later ones are not tried.
  const std::optional<std::string> da = shown_text(dict.get(names::kDA), lookup);
  if (!da) return std::nullopt;
  std::vector<std::string_view> tokens;
  const std::string_view text = *da;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = text.find_first_not_of(" \t\r\n\f\v", at);
    if (start == std::string_view::npos) break;
    // The last token has no blank after it; std::min turns npos into the end of the text.
    const std::size_t end = std::min(text.find_first_of(" \t\r\n\f\v", start), text.size());
    tokens.push_back(text.substr(start, end - start));
    at = end;
  }
  const auto rg = std::find(tokens.begin(), tokens.end(), "rg");
  if (rg == tokens.end() || rg - tokens.begin() < 3) return std::nullopt;
  return std::array<float, 3>{operand(*(rg - 3)), operand(*(rg - 2)), operand(*(rg - 1))};
}

std::optional<std::string> text(const cos::Dictionary& dict, cos::KeyView key, const ObjectLookup& lookup) {
  return shown_text(dict.get(key), lookup);
}

// Takes names only, not strings, and does not trim, unlike shown_text.
std::optional<std::string> name_text(const cos::Dictionary& dict, cos::KeyView key, const ObjectLookup& lookup) {
  const cos::Object* value = followed(dict, key, lookup);
  const base::ByteVec* name = value ? value->as_name() : nullptr;
  return name ? std::optional(base::utf8::lossy(*name)) : std::nullopt;
}

}  // namespace

// Accepts a string or a name. NULs are cut from both ends before the trim, so blanks inside the
// padding go too, while a NUL between other characters stays.
std::optional<std::string> shown_text(const cos::Object* value, const ObjectLookup& lookup) {
  const cos::Object* object = value ? resolved(*value, lookup) : nullptr;
  if (!object) return std::nullopt;
  std::string decoded;
  if (const cos::PdfString* s = object->as_string()) {
    decoded = s->to_text();
  } else if (const base::ByteVec* n = object->as_name()) {
    decoded = base::utf8::lossy(*n);
  } else {
    return std::nullopt;
  }
  std::string_view trimmed = decoded;
  const std::size_t first = trimmed.find_first_not_of('\0');
  // Empty or all-NUL text ends here, before npos could enter the length computed below.
  if (first == std::string_view::npos) return std::nullopt;
  trimmed = base::utf8::trim(trimmed.substr(first, trimmed.find_last_not_of('\0') - first + 1));
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

bool is_comment_subtype(std::string_view subtype) {
  return std::find(kNotComments.begin(), kNotComments.end(), subtype) == kNotComments.end();
}

std::optional<std::string> comment_subtype(const cos::Dictionary& annotation, const ObjectLookup& lookup) {
  std::optional<std::string> subtype = name_text(annotation, names::kSubtype, lookup);
  if (!subtype || !is_comment_subtype(*subtype)) return std::nullopt;
  return subtype;
}

Comment read_comment(const cos::Dictionary& annotation, std::string subtype, std::uint64_t page, std::uint64_t index,
                     const ObjectLookup& lookup) {
  Comment comment;
  comment.page = page;
  comment.index = index;
  // Opposite corners may come in any order: [100 700 50 650] becomes {50, 650, 100, 700}.
  // sort_comments relies on rect[3] being the upper edge. Any other element count leaves the
  // default.
  if (const auto r = numbers(annotation, names::kRect, lookup); r && r->size() == 4) {
    comment.rect = {std::min((*r)[0], (*r)[2]), std::min((*r)[1], (*r)[3]), std::max((*r)[0], (*r)[2]),
                    std::max((*r)[1], (*r)[3])};
  }
  // Only three components are taken as a colour; arrays of one or four, grey and CMYK in PDF, are
  // passed over.
  if (const auto c = numbers(annotation, names::kC, lookup); c && c->size() == 3) {
    comment.colour = std::array<float, 3>{(*c)[0], (*c)[1], (*c)[2]};
  }
  // Runs after /C so that the text colour wins for a text box; without a usable "rg" the /C colour
  // stays.
  if (subtype == names::kFreeText) {
    if (const auto colour = text_box_colour(annotation, lookup)) comment.colour = colour;
  }
  if (const auto q = numbers(annotation, names::kQuadPoints, lookup)) {
    // Only whole groups of eight are taken: 20 numbers give two quads and the last four are
    // dropped.
    for (std::size_t i = 0; i + 8 <= q->size(); i += 8) {
      std::array<float, 8> quad{};
      std::copy_n(q->begin() + static_cast<std::ptrdiff_t>(i), 8, quad.begin());
      comment.quads.push_back(quad);
    }
  }
  // Moved only now, because the text box test above still reads subtype.
  comment.subtype = std::move(subtype);
  comment.author = text(annotation, names::kT, lookup);
  comment.contents = text(annotation, names::kContents, lookup);
  comment.modified = text(annotation, names::kM, lookup);
  comment.name = text(annotation, names::kNM, lookup);
  // A reply points to its parent by the parent's /NM; a parent without one leaves in_reply_to
  // empty.
  if (const cos::Object* parent = followed(annotation, names::kIRT, lookup); parent && parent->as_dict()) {
    comment.in_reply_to = text(*parent->as_dict(), names::kNM, lookup);
  }
  comment.state = text(annotation, names::kState, lookup);
  comment.intent = name_text(annotation, names::kIT, lookup);
  const cos::Object* flags = followed(annotation, names::kF, lookup);
  comment.locked = flags && (flags->as_i64().value_or(0) & kLockedFlag) != 0;
  comment.fill_sign = is_fill_sign_item(annotation, lookup);
  return comment;
}

// By page, then from the top of the page down: an upper edge of 700 comes before 650. Equal edges
// keep their given order. std::strong_order also ranks NaN, where a plain comparison would break
// the ordering std::stable_sort requires.
void sort_comments(std::vector<Comment>& comments) {
  std::stable_sort(comments.begin(), comments.end(), [](const Comment& a, const Comment& b) {
    if (a.page != b.page) return a.page < b.page;
    return std::strong_order(a.rect[3], b.rect[3]) == std::strong_ordering::greater;
  });
}

}  // namespace vl::model
