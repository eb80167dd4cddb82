/*
 * Deletes entries from the pages' XObject dictionaries when their names appear in no stream
 * reachable from the trailer; the objects they pointed to are not deleted here. A walk first
 * counts references, which then limits the candidates to dictionaries with a single holder, and
 * finally the decoded streams are searched for the candidate names. Edits begin only after the
 * whole search has finished, so a stream that can't be judged ends the run with zero removed and
 * nothing changed. Used names are pooled over all dictionaries, which can keep an unused entry but
 * needs no tracking of which stream draws from which page.
 */
#include "optimize/unused.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cos/resolve.hpp"
#include "cos/stream.hpp"
#include "filters/byte_classes.hpp"
#include "optimize/limits.hpp"

namespace vl::optimize::unused {
namespace {

// The kind of place a value sits in. It matters for streams with an image codec, which may be
// passed over only if they are referenced from image slots alone.
enum class SlotKind : std::uint8_t { ImageSlot, XObjectDict, Other };

struct ReferenceInfo {
  // How often each object number is referenced from what the trailer reaches; the keys also serve
  // as the list of reachable objects to search.
  std::unordered_map<std::uint32_t, std::uint64_t> counts;
  // Numbers referenced at least once from a place that is not an image slot, even if image slots
  // refer to them too.
  std::unordered_set<std::uint32_t> non_image_refs;
};

// Filters whose output is pixel data rather than text that could name a resource, with their short
// forms.
constexpr std::array<std::string_view, 6> kImageCodecFilters = {
    "DCTDecode", "DCT", "JPXDecode", "JBIG2Decode", "CCITTFaxDecode", "CCF",
};

SlotKind slot_kind(base::ByteSpan key, SlotKind dict_slot) {
  // Tested before the key, since the keys of an XObject dictionary are free resource names. For
  // /Resources /XObject /Mask the slots are Other, XObjectDict and ImageSlot, the last because of
  // its parent and not because of the word Mask.
  if (dict_slot == SlotKind::XObjectDict) return SlotKind::ImageSlot;
  const std::string_view text = base::as_chars(key);
  if (text == "XObject") return SlotKind::XObjectDict;
  if (text == "Mask" || text == "SMask" || text == "Image" || text == "Thumb") return SlotKind::ImageSlot;
  return SlotKind::Other;
}

// Walks with an explicit stack instead of recursion, so deep nesting doesn't use up the call
// stack. An object is expanded only on its first reference, which also ends cycles such as a page
// and its Parent.
ReferenceInfo count_references(const cos::Document& document) {
  ReferenceInfo info;
  std::vector<std::pair<const cos::Object*, SlotKind>> work;
  std::vector<cos::Document::ObjectPtr> held;  // keeps the objects read alive while their values are queued
  const auto push_dict = [&](const cos::Dictionary& dict, SlotKind slot) {
    for (const auto& [key, value] : dict) work.emplace_back(&value, slot_kind(key, slot));
  };
  push_dict(document.trailer(), SlotKind::Other);
  // The trailer's own slot is Other, so its entries are read as above.
  while (!work.empty()) {
    const auto [value, slot] = work.back();
    work.pop_back();
    if (const cos::Object::Array* array = value->as_array()) {
      // Elements take the slot of their array, as an array has no keys to judge by.
      for (const cos::Object& element : *array) work.emplace_back(&element, slot);
    } else if (value->as_stream() == nullptr && value->as_dict() != nullptr) {
      push_dict(*value->as_dict(), slot);
    } else if (const auto ref = value->as_reference()) {
      // Must come before the repeat test below, or a later reference from a non-image place would
      // go unrecorded.
      if (slot != SlotKind::ImageSlot) info.non_image_refs.insert(ref->number);
      // The count still rises on a repeat: resources shared by two pages end at 2 but are expanded
      // once.
      if (++info.counts[ref->number] > 1) continue;
      held.push_back(document.object(ref->number));
      const cos::Object& object = *held.back();
      if (const cos::Object::Array* array = object.as_array()) {
        for (const cos::Object& element : *array) work.emplace_back(&element, slot);
      } else if (const cos::Dictionary* dict = object.as_dict()) {
        push_dict(*dict, slot);
      }
    }
  }
  return info;
}

// Where an /XObject dictionary lives.
enum class OwnerKind : std::uint8_t { OwnObject, InResourcesObject, InPageResources };

// Names the object that has to be edited to change the dictionary: itself, the resources object or
// the page. The defaulted ordering lets a std::set find duplicates.
struct Owner {
  OwnerKind kind;
  std::uint32_t number;
  auto operator<=>(const Owner&) const = default;
};

// The entries of one dictionary that resolve to image or form streams and so may be removed.
struct Candidates {
  Owner owner;
  std::vector<base::ByteVec> names;
};

// Yields a number only for a reference that is the sole one to its object. With a count of 2 an
// edit would also change what the other holder sees, so the result is empty, as it is for a direct
// value.
std::optional<std::uint32_t> single_reference(const ReferenceInfo& info, const cos::Object& value) {
  const auto ref = value.as_reference();
  if (!ref) return std::nullopt;
  const auto it = info.counts.find(ref->number);
  if (it == info.counts.end() || it->second != 1) return std::nullopt;
  return ref->number;
}

std::vector<Candidates> locate_xobjects(const cos::Document& document, std::span<const cos::ObjectId> pages,
                                        const ReferenceInfo& info) {
  std::vector<Candidates> queue;
  std::set<Owner> seen;
  for (const cos::ObjectId page : pages) {
    const auto page_object = document.object(page.number);
    const cos::Dictionary* page_dict = page_object->as_dict();
    if (page_dict == nullptr || page_object->as_stream() != nullptr) continue;
    const cos::Object* type = page_dict->get("Type");
    // Only leaf pages qualify; a node with Kids could pass its resources on to other pages.
    if (type == nullptr || !type->is_name("Page") || page_dict->contains_key("Kids")) continue;
    const cos::Object* resources_value = page_dict->get("Resources");
    // Resources inherited from a parent node are not looked up, so such a page offers no
    // candidates.
    if (resources_value == nullptr) continue;
    cos::Document::ObjectPtr resources_object = page_object;
    const cos::Dictionary* resources = resources_value->as_dict();
    bool resources_inline = true;
    if (resources == nullptr || resources_value->as_stream() != nullptr) {
      const auto number = single_reference(info, *resources_value);
      if (!number) continue;
      resources_object = document.object(*number);
      resources = resources_object->as_dict();
      resources_inline = false;
      if (resources == nullptr) continue;
    }
    // The dereference relies on single_reference having succeeded above, which it does only for
    // references.
    const std::uint32_t holder = resources_inline ? page.number : resources_value->as_reference()->number;
    const cos::Object* xobject_value = resources->get("XObject");
    if (xobject_value == nullptr) continue;
    cos::Document::ObjectPtr xobject_object = resources_object;
    const cos::Dictionary* xobjects = nullptr;
    Owner owner{};
    if (xobject_value->as_dict() != nullptr && xobject_value->as_stream() == nullptr) {
      xobjects = xobject_value->as_dict();
      owner = {resources_inline ? OwnerKind::InPageResources : OwnerKind::InResourcesObject, holder};
    } else if (const auto number = single_reference(info, *xobject_value)) {
      xobject_object = document.object(*number);
      xobjects = xobject_object->as_dict();
      owner = {OwnerKind::OwnObject, *number};
    }
    // A null here means the value was neither an inline dictionary nor a sole reference. The set
    // keeps a page listed twice from having its names counted twice.
    if (xobjects == nullptr || !seen.insert(owner).second) continue;
    Candidates found{owner, {}};
    for (const auto& [key, value] : *xobjects) {
      const cos::Resolved<cos::Stream> stream =
          cos::stream(document, cos::Resolved<cos::Object>(cos::Resolved<cos::Object>(xobject_object), &value));
      // Entries that don't resolve to a stream, or have another subtype, never become candidates
      // and so stay in the dictionary.
      if (!stream) continue;
      const cos::Object* subtype = stream->dict.get("Subtype");
      if (subtype != nullptr && (subtype->is_name("Image") || subtype->is_name("Form"))) {
        found.names.emplace_back(key.begin(), key.end());
      }
    }
    if (!found.names.empty()) queue.push_back(std::move(found));
  }
  return queue;
}

// Skip passes over one stream, Scan searches it, and GiveUp ends the whole removal, because a name
// might be hidden in the stream that can't be judged.
enum class Decision : std::uint8_t { Skip, Scan, GiveUp };

struct Security {
  bool encrypted = false;
  bool metadata_clear = false;
};

// Accepts null and dictionaries whose values are all direct integers, including an empty one.
// Predictor 12 with Columns 4 passes; a reference or a boolean among the values fails.
bool integer_parameters(const cos::Object& value) {
  if (value.is_null()) return true;
  const cos::Dictionary* dict = value.as_dict();
  if (dict == nullptr || value.as_stream() != nullptr) return false;
  return std::all_of(dict->begin(), dict->end(),
                     [](const auto& entry) { return entry.second.kind() == cos::Object::Kind::Integer; });
}

Decision scan_decision(const cos::Stream& stream, std::uint32_t number, const ReferenceInfo& info,
                       const Security& security) {
  const cos::Dictionary& dict = stream.dict;
  const cos::Object* type = dict.get("Type");
  // In an encrypted file, cross-reference streams are not encrypted, and neither is metadata when
  // it is marked as clear, so these are exceptions to how other streams are read.
  if (type != nullptr &&
      ((security.encrypted && type->is_name("XRef")) || (security.metadata_clear && type->is_name("Metadata")))) {
    return Decision::GiveUp;
  }
  // F places the data in an external file, so the bytes held here are not the content.
  if (dict.contains_key("F") || dict.contains_key("DP")) return Decision::GiveUp;
  const cos::Object* filter = dict.get("Filter");
  const cos::Object* parms = dict.get("DecodeParms");
  if ((filter && filter->as_reference()) || (parms && parms->as_reference())) return Decision::GiveUp;
  std::vector<const cos::Object*> filters;
  if (filter != nullptr) {
    if (filter->as_name() != nullptr) {
      filters.push_back(filter);
    } else if (const cos::Object::Array* array = filter->as_array()) {
      for (const cos::Object& element : *array) {
        if (element.as_name() == nullptr) return Decision::GiveUp;
        filters.push_back(&element);
      }
    } else {
      return Decision::GiveUp;
    }
  }
  if (std::any_of(filters.begin(), filters.end(), [](const cos::Object* f) { return f->is_name("Crypt"); })) {
    return Decision::GiveUp;
  }
  const bool image_codec = std::any_of(filters.begin(), filters.end(), [](const cos::Object* f) {
    return std::any_of(kImageCodecFilters.begin(), kImageCodecFilters.end(),
                       [&](std::string_view codec) { return f->is_name(codec); });
  });
  if (image_codec) {
    const cos::Object* subtype = dict.get("Subtype");
    const bool image = subtype != nullptr && subtype->is_name("Image");
    // An image is passed over only while each reference to it sits in an image slot. If it is also
    // referenced as, say, page Contents, its data might be read as operators, so the removal is
    // abandoned.
    return image && !info.non_image_refs.contains(number) ? Decision::Skip : Decision::GiveUp;
  }
  if (parms != nullptr) {
    bool fine = false;
    if (const cos::Object::Array* array = parms->as_array()) {
      // Parameters pair with filters by position, so two filters with a one-element array give up.
      // A lone dictionary or null is accepted only beside exactly one filter.
      fine = array->size() == filters.size() && std::all_of(array->begin(), array->end(), integer_parameters);
    } else if (parms->is_null() || (parms->as_dict() != nullptr && parms->as_stream() == nullptr)) {
      fine = filters.size() == 1 && integer_parameters(*parms);
    }
    if (!fine) return Decision::GiveUp;
  }
  return Decision::Scan;
}

// Marks the candidates named anywhere in the bytes; no tokenising, so names
// in strings, comments and inline image data count as well.
void collect_names(base::ByteSpan bytes, std::size_t longest, const std::set<base::ByteVec>& candidates,
                   std::set<base::ByteVec>& used) {
  base::ByteVec name;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != '/') {
      ++i;
      continue;
    }
    ++i;
    name.clear();
    bool too_long = false;
    // Stops on the first delimiter or white space without consuming it, so in /A/B the second
    // slash starts a new name.
    while (i < bytes.size() && filters::is_regular(bytes[i])) {
      std::uint8_t c = bytes[i];
      // Decodes #xx escapes so that other spellings match: in /Im#31 the digits give 3 * 16 + 1 =
      // 49, the character 1, and the name is Im1. A # without two hex digits after it stays a
      // plain character.
      const auto high = c == '#' && i + 2 < bytes.size() ? filters::hex_value(bytes[i + 1]) : std::nullopt;
      const auto low = high ? filters::hex_value(bytes[i + 2]) : std::nullopt;
      if (low) {
        c = static_cast<std::uint8_t>(*high * 16 + *low);
        i += 3;
      } else {
        ++i;
      }
      // Caps the buffer at the longest candidate but reads on to the end of the name. With a limit
      // of 3, /Im10 fills Im1 and is marked too long, so it doesn't count as a use of Im1.
      if (name.size() < longest) {
        name.push_back(c);
      } else {
        too_long = true;
      }
    }
    if (!too_long && candidates.contains(name)) used.insert(name);
  }
}

}  // namespace

base::Result<std::uint64_t, OptimizeError> remove_unused_xobjects(cos::Document& document,
                                                                  std::span<const cos::ObjectId> pages,
                                                                  const ProgressFn& progress) {
  const ReferenceInfo info = count_references(document);
  const std::vector<Candidates> queue = locate_xobjects(document, pages, info);
  std::set<base::ByteVec> candidates;
  std::size_t longest = 0;
  for (const Candidates& owner : queue) {
    for (const base::ByteVec& name : owner.names) {
      candidates.insert(name);
      longest = std::max(longest, name.size());
    }
  }
  if (candidates.empty()) return std::uint64_t{0};

  Security security;
  if (const cos::Object* encrypt = document.trailer().get("Encrypt")) {
    security.encrypted = true;
    const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(*encrypt));
    const cos::Object* flag = dict ? dict->get("EncryptMetadata") : nullptr;
    // Only an explicit false sets the flag; a missing entry leaves metadata treated as encrypted,
    // the default in PDF.
    security.metadata_clear = flag != nullptr && flag->as_bool() == false;
  }

  std::set<base::ByteVec> used;
  std::uint64_t scanned = 0;
  std::uint64_t next_mark = kProgressStep;
  for (const auto& [number, count] : info.counts) {
    // Once every candidate has been seen there is nothing left to remove, and the remaining
    // streams need no decoding.
    if (used.size() == candidates.size()) return std::uint64_t{0};
    const auto object = document.object(number);
    const cos::Stream* stream = object->as_stream();
    if (stream == nullptr) continue;
    const Decision decision = scan_decision(*stream, number, info, security);
    if (decision == Decision::Skip) continue;
    if (decision == Decision::GiveUp) return std::uint64_t{0};
    auto decoded = stream->decode_default();
    if (!decoded) return std::uint64_t{0};
    // Saturates instead of wrapping, so a huge total can't drop back under the limit tested next.
    scanned = decoded->size() > UINT64_MAX - scanned ? UINT64_MAX : scanned + decoded->size();
    if (scanned > kMaxScannedBytes) return std::uint64_t{0};
    if (scanned >= next_mark) {
      // The next mark is set from the current total, so one stream that spans several steps causes
      // a single progress call.
      next_mark = scanned + kProgressStep;
      if (!progress(progress::CleaningUp{})) return base::err(OptimizeError(OptimizeError::Cancelled{}));
    }
    collect_names(*decoded, longest, candidates, used);
  }

  std::uint64_t removed = 0;
  for (const Candidates& owner : queue) {
    std::vector<base::ByteVec> unused;
    for (const base::ByteVec& name : owner.names) {
      // Tested by name alone: if two pages each have an Im1 and only one draws it, both entries
      // stay.
      if (!used.contains(name)) unused.push_back(name);
    }
    if (unused.empty()) continue;
    const auto remove_from = [&](cos::Dictionary& xobjects) {
      for (const base::ByteVec& name : unused) xobjects.remove(cos::KeyView(name));
    };
    const auto status = document.update_dictionary(
        owner.owner.number, document.generation(owner.owner.number), [&](cos::Dictionary& dict) {
          // Follows the path to the dictionary from the object being edited: none for its own
          // object, XObject from a resources object, and Resources then XObject from a page.
          if (owner.owner.kind == OwnerKind::OwnObject) {
            remove_from(dict);
            return;
          }
          cos::Dictionary* resources = &dict;
          if (owner.owner.kind == OwnerKind::InPageResources) {
            cos::Object* inline_resources = dict.get_mut("Resources");
            resources = inline_resources ? inline_resources->as_dict_mut() : nullptr;
          }
          cos::Object* xobjects = resources ? resources->get_mut("XObject") : nullptr;
          if (xobjects != nullptr && xobjects->as_dict_mut() != nullptr) remove_from(*xobjects->as_dict_mut());
        });
    // A failure here leaves the dictionaries handled earlier in the loop already edited.
    if (!status) return base::err(OptimizeError(status.error()));
    removed += unused.size();
  }
  return removed;
}

}  // namespace vl::optimize::unused
