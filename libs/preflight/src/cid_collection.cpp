#include "cid_collection.hpp"

#include "base/ascii.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "reading.hpp"

namespace vl::preflight::detail {
namespace {

namespace names = cos::names;

constexpr std::string_view kSupplement = "Supplement";

// A /CIDSystemInfo value: a dictionary, or, in a CMap built on others, an
// array whose first entry is its own.
Dict system_info(const cos::Document& document, const Dict& holder) {
  if (const auto list = cos::array(document, holder, names::kCIDSystemInfo)) {
    return list->empty() ? Dict() : cos::dictionary(document, Value(list, &list->front()));
  }
  return cos::dictionary(document, holder, names::kCIDSystemInfo);
}

std::optional<base::ByteVec> string_entry(const cos::Document& document, const Dict& info, std::string_view key) {
  const Value value = cos::resolve(document, info, key);
  if (const cos::PdfString* text = value->as_string()) return text->bytes;
  return std::nullopt;
}

// Whether the CIDFont's dictionary can be rewritten: it is an object of its
// own, or sits directly in the font's own /DescendantFonts array.
bool writable(const cos::Dictionary& font) {
  const cos::Object::Array* descendants = font.get_array(names::kDescendantFonts);
  if (descendants == nullptr || descendants->empty()) return false;
  const cos::Object& first = descendants->front();
  return first.as_reference() || (first.as_dict() && !first.as_stream());
}

}  // namespace

std::optional<CollectionMismatch> collection_mismatch(const cos::Document& document, const cos::Dictionary& font) {
  if (name_text(font, names::kSubtype) != "Type0") return std::nullopt;
  const Dict holder(font);
  // A CMap given by name (Identity-H and the predefined ones) has no
  // collection in the file to compare with.
  const cos::Resolved<cos::Stream> cmap = cos::stream(document, holder, names::kEncoding);
  if (!cmap) return std::nullopt;
  const auto descendants = cos::array(document, holder, names::kDescendantFonts);
  if (!descendants || descendants->empty()) return std::nullopt;
  const Dict cid_font = cos::dictionary(document, Value(descendants, &descendants->front()));
  if (!cid_font) return std::nullopt;
  const Dict wanted = system_info(document, Dict(cmap, &cmap->dict));
  const Dict given = system_info(document, cid_font);
  if (!wanted || !given) return std::nullopt;

  bool safe = true;
  bool differs = false;
  cos::Dictionary mended = *given;
  for (const std::string_view key : {names::kRegistry, names::kOrdering}) {
    const auto want = string_entry(document, wanted, key);
    const auto have = string_entry(document, given, key);
    if (!want || !have) return std::nullopt;
    if (*want == *have) continue;
    differs = true;
    if (base::equals_ignoring_ascii_case(base::as_chars(*want), base::as_chars(*have))) {
      mended.set(key, cos::Object(cos::PdfString::literal(*want)));
    } else {
      safe = false;
    }
  }
  const std::optional<std::int64_t> want = cos::integer(document, wanted, kSupplement);
  const std::optional<std::int64_t> have = cos::integer(document, given, kSupplement);
  if (want && have && *have > *want) {
    differs = true;
    mended.set(kSupplement, cos::Object(*want));
  }
  if (!differs) return std::nullopt;
  CollectionMismatch mismatch;
  if (safe && writable(font)) mismatch.mended = std::move(mended);
  return mismatch;
}

std::string collection_message(const cos::Dictionary& font) {
  const std::optional<std::string> name = name_text(font, names::kBaseFont);
  return "font " + name.value_or("a font") + ": its CIDSystemInfo disagrees with its CMap's";
}

}  // namespace vl::preflight::detail
