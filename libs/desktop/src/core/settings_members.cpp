#include "settings_members.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/base64.hpp"
#include "base/overloaded.hpp"
#include "base/result.hpp"
#include "base/utf8.hpp"
#include "desktop/core/settings_table.hpp"

namespace vl::desktop::stored {
namespace {

const Json* member(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

const std::string* string_member(const Json& object, const char* key) {
  const Json* value = member(object, key);
  return value && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

Json rgb_json(const annot::Rgb& color) { return Json::array({color.red, color.green, color.blue}); }

// Three finite numbers, each limited to 0..1.
std::optional<annot::Rgb> read_rgb(const Json& value) {
  if (!value.is_array() || value.size() != 3) return std::nullopt;
  double parts[3];
  for (std::size_t i = 0; i < 3; ++i) {
    if (!value[i].is_number() || !std::isfinite(value[i].get<double>())) return std::nullopt;
    parts[i] = std::clamp(value[i].get<double>(), 0.0, 1.0);
  }
  return annot::Rgb{parts[0], parts[1], parts[2]};
}

// An object with the five texts and maybe "unusable", or the five or six
// values in their stored order.
std::optional<DigitalIdEntry> read_digital_id(const Json& value) {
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
    if (value.size() == 6 && !value[5].is_null()) unusable = &value[5];
  } else {
    return std::nullopt;
  }
  if (std::find(std::begin(fields), std::end(fields), nullptr) != std::end(fields)) return std::nullopt;
  DigitalIdEntry entry{*fields[0], *fields[1], *fields[2], *fields[3], *fields[4], std::nullopt};
  if (unusable) {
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
  for (const std::size_t text : {0, 1, 2, 4}) {
    if (!fields[text] || !fields[text]->is_string()) return std::nullopt;
  }
  std::uint64_t page = 0;
  if (const Json* stored = fields[3]) {
    if (!stored->is_number_unsigned()) return std::nullopt;
    page = stored->get<std::uint64_t>();
  }
  auto data = stamps_ui::decode_stamp_data(fields[4]->get<std::string>());
  if (!data.ok() || (*data)->size() > stamps_ui::kMaxStampBytes) return std::nullopt;
  return CustomStamp{fields[0]->get<std::string>(), fields[1]->get<std::string>(), fields[2]->get<std::string>(), page,
                     std::move(data).value()};
}

// An element without a name or steps does not read, nor does one with a
// step of an unknown kind, more steps than an action may hold or a text
// over a step's limit: dropping that step would change what the action
// does. A missing description or text reads as empty.
base::Result<engine::actions::Action, std::string> read_action(const Json& value) {
  if (!value.is_object()) return base::err(std::string("a saved action is not an object"));
  const std::string* name = string_member(value, "name");
  const Json* steps = member(value, "steps");
  if (!name || !steps || !steps->is_array()) return base::err(std::string("a saved action needs a name and steps"));
  if (steps->size() > engine::actions::kMaxSteps) {
    return base::err("\"" + *name + "\" has more than " + std::to_string(engine::actions::kMaxSteps) + " steps");
  }
  engine::actions::Action action;
  action.name = *name;
  if (const std::string* description = string_member(value, "description")) action.description = *description;
  for (const Json& step : *steps) {
    const std::string id = step.is_array() && !step.empty() && step[0].is_string() ? step[0].get<std::string>() : "";
    const std::string text =
        step.is_array() && step.size() > 1 && step[1].is_string() ? step[1].get<std::string>() : "";
    std::optional<engine::actions::Step> kind = engine::actions::ActionKind::from_id(id, text);
    if (!kind) return base::err("\"" + *name + "\" has a step of an unknown kind (\"" + id + "\")");
    if (text.size() > engine::actions::kMaxStepTextBytes) {
      return base::err("\"" + *name + "\" has a step text over " + std::to_string(engine::actions::kMaxStepTextBytes) +
                       " bytes");
    }
    action.steps.push_back(std::move(*kind));
  }
  return action;
}

}  // namespace

std::optional<float> finite_float(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const float number = static_cast<float>(value.get<double>());
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

Json float_json(float value) {
  if (!std::isfinite(value)) return nullptr;
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double shortest = 0;
  std::from_chars(text, written.ptr, shortest);
  return shortest;
}

Json strokes_json(const SignatureStrokes& strokes) {
  Json list = Json::array();
  for (const SignatureStroke& stroke : strokes) {
    Json points = Json::array();
    for (const SignaturePoint& point : stroke)
      points.push_back(Json::array({float_json(point[0]), float_json(point[1])}));
    list.push_back(std::move(points));
  }
  return list;
}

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
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  const auto only = value.begin();
  const std::string& kind = only.key();
  const Json& payload = only.value();
  if (kind == "Drawn") {
    std::optional<SignatureStrokes> strokes = read_strokes(payload);
    if (!strokes) return std::nullopt;
    return SavedSig{SavedSig::Drawn{std::move(*strokes)}};
  }
  if (!payload.is_string()) return std::nullopt;
  if (kind == "Typed") return SavedSig{SavedSig::Typed{payload.get<std::string>()}};
  if (kind != "Image") return std::nullopt;
  auto picture = image_from_base64(payload.get<std::string>());
  if (!picture.ok()) return std::nullopt;
  return SavedSig{SavedSig::Image{std::move(picture).value()}};
}

Json comment_styles_json(const comments::CommentStyles& styles) {
  Json list = Json::array();
  for (const auto& [tool, style] : styles.entries()) {
    list.push_back(Json{{"color", rgb_json(style.color)},
                        {"fill", style.fill ? rgb_json(*style.fill) : Json(nullptr)},
                        {"opacity", style.opacity},
                        {"tool", comments::command_id(tool)},
                        {"width", style.width}});
  }
  return list;
}

void read_comment_styles(comments::CommentStyles& styles, const Json& value) {
  if (!value.is_array()) return;
  for (const Json& entry : value) {
    if (!entry.is_object()) continue;
    const std::string* id = string_member(entry, "tool");
    const std::optional<CommentTool> tool = id ? comments::tool_from_id(*id) : std::nullopt;
    if (!tool) continue;
    if (const Json* color = member(entry, "color")) {
      if (const auto rgb = read_rgb(*color)) styles.set_color(*tool, *rgb);
    }
    if (const Json* opacity = member(entry, "opacity"); opacity && opacity->is_number()) {
      styles.set_opacity(*tool, opacity->get<double>());
    }
    if (const Json* width = member(entry, "width"); width && width->is_number()) {
      styles.set_line_width(*tool, width->get<double>());
    }
    if (const Json* fill = member(entry, "fill")) {
      if (fill->is_null()) {
        styles.set_fill(*tool, std::nullopt);
      } else if (const auto rgb = read_rgb(*fill)) {
        styles.set_fill(*tool, *rgb);
      }
    }
  }
}

Json digital_ids_json(const std::vector<DigitalIdEntry>& ids) {
  Json list = Json::array();
  for (const DigitalIdEntry& id : ids) {
    if (is_system_store_id(id.path)) continue;
    Json entry{
        {"email", id.email}, {"expires", id.expires}, {"issuer", id.issuer}, {"name", id.name}, {"path", id.path}};
    if (id.unusable) entry["unusable"] = *id.unusable;
    list.push_back(std::move(entry));
  }
  return list;
}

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

namespace {

// The list in either JSON flavour: each stamp's keys in their stored order
// where the flavour keeps an order, the unread elements as they were.
template <class J>
J stamps_value(const std::vector<CustomStamp>& stamps, const std::vector<std::string>& unread) {
  J list = J::array();
  for (const CustomStamp& stamp : stamps) {
    J element = J::object();
    element["category"] = stamp.category;
    element["name"] = stamp.name;
    element["file"] = stamp.file;
    element["page"] = stamp.page;
    element["data"] = stamps_ui::encode_stamp_data(stamp.data);
    list.push_back(std::move(element));
  }
  for (const std::string& text : unread) list.push_back(J::parse(text, nullptr, false));
  return list;
}

// The same for saved actions: "name", "description", "steps" where the
// flavour keeps an order, each step its kind's id and its text.
template <class J>
J actions_value(const std::vector<engine::actions::Action>& actions, const std::vector<std::string>& unread) {
  J list = J::array();
  for (const engine::actions::Action& action : actions) {
    J steps = J::array();
    for (const engine::actions::Step& step : action.steps) {
      steps.push_back(J::array({step.id(), step.text().value_or("")}));
    }
    J element = J::object();
    element["name"] = action.name;
    element["description"] = action.description;
    element["steps"] = std::move(steps);
    list.push_back(std::move(element));
  }
  for (const std::string& text : unread) list.push_back(J::parse(text, nullptr, false));
  return list;
}

using Ordered = nlohmann::ordered_json;

// The same value, its objects' keys inserted in byte order.
Ordered ordered(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      Ordered out = Ordered::object();
      for (const auto& [key, member] : value.items()) out[key] = ordered(member);
      return out;
    }
    case Json::value_t::array: {
      Ordered out = Ordered::array();
      for (const Json& element : value) out.push_back(ordered(element));
      return out;
    }
    case Json::value_t::string: return value.get_ref<const std::string&>();
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer: return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: return value.get<std::uint64_t>();
    case Json::value_t::number_float: return value.get<double>();
    default: return nullptr;
  }
}

}  // namespace

Json custom_stamps_json(const std::vector<CustomStamp>& stamps, const std::vector<std::string>& unread) {
  return stamps_value<Json>(stamps, unread);
}

std::string record_text(const Json& record, const Settings& settings) {
  Ordered out = ordered(record);
  if (out.contains("custom_stamps") && out["custom_stamps"].is_array()) {
    out["custom_stamps"] = stamps_value<Ordered>(settings.custom_stamps, settings.unread_custom_stamps);
  }
  if (out.contains("actions") && out["actions"].is_array()) {
    out["actions"] = actions_value<Ordered>(settings.actions, settings.unread_actions);
  }
  return out.dump();
}

ReadStamps read_custom_stamps(const Json& value) {
  ReadStamps read;
  if (!value.is_array()) return read;
  std::uint64_t total = 0;
  for (const Json& element : value) {
    std::optional<CustomStamp> stamp = read_custom_stamp(element);
    const std::uint64_t size = stamp && stamp->data ? stamp->data->size() : 0;
    if (stamp && size <= stamps_ui::kMaxStampTotal - total) {
      total += size;
      read.stamps.push_back(std::move(*stamp));
    } else {
      read.unread.push_back(element.dump());
    }
  }
  return read;
}

Json actions_json(const std::vector<engine::actions::Action>& actions, const std::vector<std::string>& unread) {
  return actions_value<Json>(actions, unread);
}

ReadActions read_actions(const Json& value) {
  ReadActions read;
  if (!value.is_array()) return read;
  for (const Json& element : value) {
    auto action = read_action(element);
    if (action.ok()) {
      read.actions.push_back(std::move(action).value());
      continue;
    }
    if (read.unread.empty()) read.reason = action.error();
    read.unread.push_back(element.dump());
  }
  return read;
}

namespace {

// The saved signature when it is of that kind.
template <class Kind>
const Kind* held(const std::optional<SavedSig>& signature) {
  return signature ? std::get_if<Kind>(&signature->value) : nullptr;
}

// The one saved signature spread over its three members: the one of its
// kind holds it, the others null. Read in the order signature,
// signature_text, signature_image: the last valid one wins.
void add_signature(SettingTable& table, std::optional<SavedSig>& signature) {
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
                 if (value.is_string() && !base::utf8::trim(value.get<std::string>()).empty()) {
                   signature = SavedSig{SavedSig::Typed{value.get<std::string>()}};
                 }
               }});
  table.store("dialog.signature", "signature_image",
              {[&signature] { return held<SavedSig::Image>(signature) ? saved_sig_json(*signature) : Json(nullptr); },
               [&signature](const Json& value) {
                 std::optional<SavedSig> image = read_saved_sig(value);
                 if (image && std::holds_alternative<SavedSig::Image>(image->value)) signature = std::move(image);
               }});
}

void add_combine(SettingTable& table, Settings& settings) {
  table.store("view.combine", "combine_view",
              {[&settings] { return Json(settings.combine_view == CombineView::List ? "list" : "grid"); },
               [&settings](const Json& value) {
                 if (value == "grid") settings.combine_view = CombineView::Grid;
                 if (value == "list") settings.combine_view = CombineView::List;
               }});
  table.store("view.combine", "combine_zoom",
              {[&settings] { return float_json(settings.combine_zoom); },
               [&settings](const Json& value) {
                 if (!value.is_number()) return;
                 const float zoom = static_cast<float>(value.get<double>());
                 if (std::isfinite(zoom)) settings.combine_zoom = std::clamp(zoom, 0.6f, 2.0f);
               }});
}

// A switch stored as true or false; the record's other values change nothing.
StoredMember stored_switch(bool& target) {
  return {[&target] { return Json(target); },
          [&target](const Json& value) {
            if (value.is_boolean()) target = value.get<bool>();
          }};
}

void add_page_cache(SettingTable& table, Settings& settings) {
  table.store("view.document", "page_cache_mib",
              {[&settings] { return Json(settings.page_cache_mib); },
               [&settings](const Json& value) {
                 if (!value.is_number_unsigned()) return;
                 const auto mib = value.get<std::uint64_t>();
                 if (mib >= kMinPageCacheMib && mib <= kMaxPageCacheMib) {
                   settings.page_cache_mib = static_cast<std::uint32_t>(mib);
                 }
               }});
}

}  // namespace

void add_members(SettingTable& table, Settings& settings) {
  table.store("dialog.action_wizard", "actions",
              {[&settings] { return actions_json(settings.actions, settings.unread_actions); },
               [&settings](const Json& value) {
                 ReadActions read = read_actions(value);
                 settings.actions = std::move(read.actions);
                 settings.unread_actions = std::move(read.unread);
                 settings.unread_actions_reason = std::move(read.reason);
               }});
  add_combine(table, settings);
  add_page_cache(table, settings);
  table.store("tool.comments", "comment_styles",
              {[&settings] { return comment_styles_json(settings.comment_styles); },
               [&settings](const Json& value) { read_comment_styles(settings.comment_styles, value); }});
  table.store("tool.comments", "custom_stamps",
              {[&settings] { return custom_stamps_json(settings.custom_stamps, settings.unread_custom_stamps); },
               [&settings](const Json& value) {
                 ReadStamps read = read_custom_stamps(value);
                 settings.custom_stamps = std::move(read.stamps);
                 settings.unread_custom_stamps = std::move(read.unread);
               }});
  table.store("panel.comments", "comments_panel_closed", stored_switch(settings.comments_panel_closed));
  table.store("dialog.preferences", "flatten_fill_sign", stored_switch(settings.flatten_fill_sign));
  table.store("dialog.signature", "initials",
              {[&settings] { return settings.initials ? saved_sig_json(*settings.initials) : Json(nullptr); },
               [&settings](const Json& value) {
                 if (auto initials = read_saved_sig(value)) settings.initials = std::move(initials);
               }});
  add_signature(table, settings.signature);
}

}  // namespace vl::desktop::stored
