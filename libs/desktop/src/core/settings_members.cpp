/*
 * Converts signatures, stamps, digital IDs and a few view settings between their C++ types and
 * JSON, and registers most of them in a setting table. A table entry is built from lambdas over a
 * reference to the settings: one builds JSON from the member, another checks a stored value and
 * assigns from it. The single-value readers return none on a bad value, so the caller decides what
 * to keep. Registration order is also the table's load order, which matters for the three
 * signature keys that share one member. The settings object must outlive the table.
 */
#include "settings_members.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/base64.hpp"
#include "base/overloaded.hpp"
#include "base/utf8.hpp"
#include "desktop/core/settings_table.hpp"

namespace vl::desktop::stored {
namespace {

// An object with the five texts and maybe "unusable", or the five or six
// values in their stored order.
std::optional<DigitalIdEntry> read_digital_id(const Json& value) {
  // A missing field and one of another type both become null, as with string_member for objects,
  // so one check further down covers both stored forms.
  const auto text = [](const Json* field) {
    return field && field->is_string() ? field->get_ptr<const std::string*>() : nullptr;
  };
  const std::string* fields[5] = {};
  const Json* unusable = nullptr;
  if (value.is_object()) {
    const char* keys[5] = {"path", "name", "issuer", "email", "expires"};
    for (std::size_t i = 0; i < 5; ++i) fields[i] = string_member(value, keys[i]);
    unusable = member(value, "unusable");
  } else if (value.is_array() && (value.size() == 5 || value.size() == 6)) {
    for (std::size_t i = 0; i < 5; ++i) fields[i] = text(&value[i]);
    // A null in the sixth place counts as no "unusable" text, so such an array reads like one with
    // five values.
    if (value.size() == 6 && !value[5].is_null()) unusable = &value[5];
  } else {
    return std::nullopt;
  }
  // Has to pass before the pointers are dereferenced below; one missing or non-string text rejects
  // the entry.
  if (std::find(std::begin(fields), std::end(fields), nullptr) != std::end(fields)) return std::nullopt;
  DigitalIdEntry entry{*fields[0], *fields[1], *fields[2], *fields[3], *fields[4], std::nullopt};
  if (unusable) {
    // A value of another type rejects the whole entry; dropping it would make the entry read as
    // one without "unusable".
    if (!unusable->is_string()) return std::nullopt;
    entry.unusable = unusable->get<std::string>();
  }
  return entry;
}

// An object with the keys in any order (others ignored, "page" may be
// absent), or the five values in their stored order.
std::optional<CustomStamp> read_custom_stamp(const Json& value) {
  const Json* fields[5] = {};
  if (value.is_object()) {
    const char* keys[5] = {"category", "name", "file", "page", "data"};
    for (std::size_t i = 0; i < 5; ++i) fields[i] = member(value, keys[i]);
  } else if (value.is_array() && value.size() == 5) {
    for (std::size_t i = 0; i < 5; ++i) fields[i] = &value[i];
  } else {
    return std::nullopt;
  }
  // Index 3 is left out because the page is a number, checked on its own below.
  for (const std::size_t text : {0, 1, 2, 4}) {
    if (!fields[text] || !fields[text]->is_string()) return std::nullopt;
  }
  std::uint64_t page = 0;
  // Null only for an object without "page", which then gets page 0. A page that is present must be
  // a non-negative integer: -1, 2.0 and null each reject the stamp.
  if (const Json* stored = fields[3]) {
    if (!stored->is_number_unsigned()) return std::nullopt;
    page = stored->get<std::uint64_t>();
  }
  auto data = stamps_ui::decode_stamp_data(fields[4]->get<std::string>());
  // The limit applies to the decoded bytes, not to the longer stored text, and ok() is tested
  // first because there is no value to measure after a failed decode.
  if (!data.ok() || (*data)->size() > stamps_ui::kMaxStampBytes) return std::nullopt;
  return CustomStamp{fields[0]->get<std::string>(), fields[1]->get<std::string>(), fields[2]->get<std::string>(), page,
                     std::move(data).value()};
}

}  // namespace

// The pointer refers into `object` and is good only while that lives unchanged. Calling find on
// JSON that is not an object gives end(), so that case returns null too.
const Json* member(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

const std::string* string_member(const Json& object, const char* key) {
  const Json* value = member(object, key);
  return value && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

// Both lambdas hold a reference, so `target` must outlive the returned member. The table passes
// null for a missing key, which leaves the switch at its current value.
StoredMember stored_switch(bool& target) {
  return {[&target] { return Json(target); },
          [&target](const Json& value) {
            if (value.is_boolean()) target = value.get<bool>();
          }};
}

std::optional<float> finite_float(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const float number = static_cast<float>(value.get<double>());
  // Tested after narrowing, because a number can be finite as a double and not as a float: 1e39 is
  // past the float limit of about 3.4e38.
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

Json float_json(float value) {
  // JSON has no way to write infinity or NaN. finite_float refuses the null, so such a value is
  // not read back as a number.
  if (!std::isfinite(value)) return nullptr;
  char text[32];
  // For a float, to_chars picks the fewest digits that still identify it, and those digits are
  // then read as a double. 0.1f gives "0.1" and so the double 0.1, while widening it directly
  // would give 0.10000000149011612. The text has no terminating zero; written.ptr marks its end.
  const auto written = std::to_chars(text, text + sizeof text, value);
  double shortest = 0;
  std::from_chars(text, written.ptr, shortest);
  return shortest;
}

Json strokes_json(const SignatureStrokes& strokes) {
  // Starts as an explicit array because a default Json is null, which read_strokes refuses; no
  // strokes must be stored as [].
  Json list = Json::array();
  for (const SignatureStroke& stroke : strokes) {
    Json points = Json::array();
    for (const SignaturePoint& point : stroke)
      points.push_back(Json::array({float_json(point[0]), float_json(point[1])}));
    list.push_back(std::move(points));
  }
  return list;
}

// All or nothing: one bad point discards the strokes read so far. An empty array is valid and
// gives no strokes.
std::optional<SignatureStrokes> read_strokes(const Json& value) {
  if (!value.is_array()) return std::nullopt;
  SignatureStrokes strokes;
  for (const Json& stroke : value) {
    if (!stroke.is_array()) return std::nullopt;
    SignatureStroke& points = strokes.emplace_back();
    for (const Json& point : stroke) {
      if (!point.is_array() || point.size() != 2) return std::nullopt;
      const std::optional<float> x = finite_float(point[0]);
      const std::optional<float> y = finite_float(point[1]);
      if (!x || !y) return std::nullopt;
      points.push_back({*x, *y});
    }
  }
  return strokes;
}

Json saved_sig_json(const SavedSig& sig) {
  // The visit needs a lambda for each kind in the variant, so a new kind fails to compile here
  // until it has one. read_saved_sig has no such check and must be extended by hand.
  return std::visit(base::Overloaded{
                        [](const SavedSig::Drawn& drawn) {
                          return Json{{"Drawn", strokes_json(drawn.strokes)}};
                        },
                        [](const SavedSig::Typed& typed) {
                          return Json{{"Typed", typed.text}};
                        },
                        [](const SavedSig::Image& image) {
                          return Json{{"Image", image_to_base64(image.picture)}};
                        },
                    },
                    sig.value);
}

std::optional<SavedSig> read_saved_sig(const Json& value) {
  // Exactly one key makes begin() valid and the kind unambiguous; an object with both "Drawn" and
  // "Typed" is refused.
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  const auto only = value.begin();
  const std::string& kind = only.key();
  const Json& payload = only.value();
  if (kind == "Drawn") {
    std::optional<SignatureStrokes> strokes = read_strokes(payload);
    if (!strokes) return std::nullopt;
    return SavedSig{SavedSig::Drawn{std::move(*strokes)}};
  }
  // The kinds left both store a string, so one check serves them; "Drawn" has to be handled
  // earlier because its payload is an array.
  if (!payload.is_string()) return std::nullopt;
  if (kind == "Typed") return SavedSig{SavedSig::Typed{payload.get<std::string>()}};
  if (kind != "Image") return std::nullopt;
  auto picture = image_from_base64(payload.get<std::string>());
  if (!picture.ok()) return std::nullopt;
  return SavedSig{SavedSig::Image{std::move(picture).value()}};
}

Json digital_ids_json(const std::vector<DigitalIdEntry>& ids) {
  Json list = Json::array();
  for (const DigitalIdEntry& id : ids) {
    // The stored list can therefore be shorter than `ids`, and reading it back does not restore
    // these entries.
    if (is_system_store_id(id.path)) continue;
    Json entry{
        {"email", id.email}, {"expires", id.expires}, {"issuer", id.issuer}, {"name", id.name}, {"path", id.path}};
    if (id.unusable) entry["unusable"] = *id.unusable;
    list.push_back(std::move(entry));
  }
  return list;
}

// One entry that does not convert gives none for the whole list, not a shortened list.
std::optional<std::vector<DigitalIdEntry>> read_digital_ids(const Json& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<DigitalIdEntry> ids;
  for (const Json& element : value) {
    std::optional<DigitalIdEntry> entry = read_digital_id(element);
    if (!entry) return std::nullopt;
    ids.push_back(std::move(*entry));
  }
  return ids;
}

nlohmann::ordered_json custom_stamps_json(const std::vector<CustomStamp>& stamps,
                                          const std::vector<std::string>& unread) {
  using Ordered = nlohmann::ordered_json;
  Ordered list = Ordered::array();
  for (const CustomStamp& stamp : stamps) {
    Ordered element = Ordered::object();
    element["category"] = stamp.category;
    element["name"] = stamp.name;
    element["file"] = stamp.file;
    element["page"] = stamp.page;
    element["data"] = stamps_ui::encode_stamp_data(stamp.data);
    list.push_back(std::move(element));
  }
  // Parsed again so that they are written as JSON elements and not as quoted strings; the last
  // argument turns parse exceptions off. Since they follow the stamps, a stored A, unread, B is
  // written as A, B, unread.
  for (const std::string& text : unread) list.push_back(Ordered::parse(text, nullptr, false));
  return list;
}

ReadStamps read_custom_stamps(const Json& value) {
  ReadStamps read;
  if (!value.is_array()) return read;
  std::uint64_t total = 0;
  for (const Json& element : value) {
    std::optional<CustomStamp> stamp = read_custom_stamp(element);
    const std::uint64_t size = stamp && stamp->data ? stamp->data->size() : 0;
    // The subtraction cannot wrap, because total grows only by sizes that fit in the room left. A
    // stamp that is too big does not end the reading: with room for 100 and 70 used, one of 40
    // goes to unread and a later one of 30 is still kept.
    if (stamp && size <= stamps_ui::kMaxStampTotal - total) {
      total += size;
      read.stamps.push_back(std::move(*stamp));
    } else {
      // Keeps the element's full text, so the next save writes it back instead of losing it.
      read.unread.push_back(element.dump());
    }
  }
  return read;
}

namespace {

// The saved signature when it is of that kind.
template <class Kind>
const Kind* held(const std::optional<SavedSig>& signature) {
  // Points into the optional itself, so it is good only until the signature is next assigned.
  return signature ? std::get_if<Kind>(&signature->value) : nullptr;
}

// The one saved signature spread over its three members: the one of its
// kind holds it, the others null. Read in the order signature,
// signature_text, signature_image: the last valid one wins.
void add_signature(SettingTable& table, std::optional<SavedSig>& signature) {
  // SettingTable::load runs in registration order, so moving one of these three calls changes
  // which signature wins. Each loader ignores null; otherwise the null members would erase the
  // signature just read from another one.
  table.store("dialog.signature", "signature",
              {[&signature] {
                 const auto* drawn = held<SavedSig::Drawn>(signature);
                 return drawn ? strokes_json(drawn->strokes) : Json(nullptr);
               },
               [&signature](const Json& value) {
                 if (auto strokes = read_strokes(value)) signature = SavedSig{SavedSig::Drawn{std::move(*strokes)}};
               }});
  table.store("dialog.signature", "signature_text",
              {[&signature] {
                 const auto* typed = held<SavedSig::Typed>(signature);
                 return typed ? Json(typed->text) : Json(nullptr);
               },
               [&signature](const Json& value) {
                 // Trimmed for the test only: a text of spaces is ignored, while " Ann " is kept
                 // with its spaces.
                 if (value.is_string() && !base::utf8::trim(value.get<std::string>()).empty()) {
                   signature = SavedSig{SavedSig::Typed{value.get<std::string>()}};
                 }
               }});
  table.store("dialog.signature", "signature_image",
              {[&signature] { return held<SavedSig::Image>(signature) ? saved_sig_json(*signature) : Json(nullptr); },
               [&signature](const Json& value) {
                 // Unlike the bare strokes and text of the other two members, this one is stored
                 // with its kind, as {"Image": base64}. The kind is checked after reading, so a
                 // {"Typed": text} here changes nothing.
                 std::optional<SavedSig> image = read_saved_sig(value);
                 if (image && std::holds_alternative<SavedSig::Image>(image->value)) signature = std::move(image);
               }});
}

void add_combine(SettingTable& table, Settings& settings) {
  table.store("view.combine", "combine_view",
              {[&settings] { return Json(settings.combine_view == CombineView::List ? "list" : "grid"); },
               [&settings](const Json& value) {
                 // Comparing with JSON of another type is simply false, so an unknown or missing
                 // value leaves the view as it is.
                 if (value == "grid") settings.combine_view = CombineView::Grid;
                 if (value == "list") settings.combine_view = CombineView::List;
               }});
  table.store("view.combine", "combine_zoom",
              {[&settings] { return float_json(settings.combine_zoom); },
               [&settings](const Json& value) {
                 if (!value.is_number()) return;
                 const float zoom = static_cast<float>(value.get<double>());
                 // Finite values are pulled into range, so 5 becomes 2.0 and 0.1 becomes 0.6.
                 // 1e39, infinite as a float, is ignored and not clamped to 2.0.
                 if (std::isfinite(zoom)) settings.combine_zoom = std::clamp(zoom, 0.6f, 2.0f);
               }});
}

void add_page_cache(SettingTable& table, Settings& settings) {
  table.store("view.document", "page_cache_mib",
              {[&settings] { return Json(settings.page_cache_mib); },
               [&settings](const Json& value) {
                 if (!value.is_number_unsigned()) return;
                 const auto mib = value.get<std::uint64_t>();
                 // Out of range leaves the setting alone instead of clamping as the zoom does. The
                 // comparison is made on 64 bits before the cast, since 4294967296 would narrow to
                 // 0.
                 if (mib >= kMinPageCacheMib && mib <= kMaxPageCacheMib) {
                   settings.page_cache_mib = static_cast<std::uint32_t>(mib);
                 }
               }});
}

}  // namespace

void add_members(SettingTable& table, Settings& settings) {
  add_combine(table, settings);
  add_page_cache(table, settings);
  // Saved in two ways: the first lambda gives plain Json, whose objects sort their keys, and the
  // last keeps the stamps' own key order for SettingTable::text.
  table.store("tool.comments", "custom_stamps",
              {[&settings] { return Json(custom_stamps_json(settings.custom_stamps, settings.unread_custom_stamps)); },
               [&settings](const Json& value) {
                 ReadStamps read = read_custom_stamps(value);
                 // Both lists are replaced together, whatever the value; a missing key or a
                 // non-array leaves both empty.
                 settings.custom_stamps = std::move(read.stamps);
                 settings.unread_custom_stamps = std::move(read.unread);
               },
               [&settings] { return custom_stamps_json(settings.custom_stamps, settings.unread_custom_stamps); }});
  table.store("panel.comments", "comments_panel_closed", stored_switch(settings.comments_panel_closed));
  table.store("dialog.signature", "initials",
              {[&settings] { return settings.initials ? saved_sig_json(*settings.initials) : Json(nullptr); },
               [&settings](const Json& value) {
                 // Null and unreadable values are skipped, so loading never clears initials that
                 // are already set.
                 if (auto initials = read_saved_sig(value)) settings.initials = std::move(initials);
               }});
  add_signature(table, settings.signature);
}

}  // namespace vl::desktop::stored
