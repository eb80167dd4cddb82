// Fields with their ui settings, items and scripts; captions; values of
// every kind, embedded images included.
#include <algorithm>
#include <cmath>

#include "base/base64.hpp"
#include "base/digit_value.hpp"
#include "base/utf8.hpp"
#include "readers.hpp"
#include "xfa/limits.hpp"
#include "xfa/parse.hpp"

namespace vl::xfa::parse {

namespace {

constexpr std::string_view kImageTooLarge = "an image is larger than 32 MB; it is left out";

// Accepts null so that callers can pass the result of a child lookup directly. Missing and blank
// text both become nullopt.
std::optional<std::string> trimmed_text(const xml::Node* element) {
  if (element == nullptr) return std::nullopt;
  const std::string text = text_content(*element);
  const std::string_view t = base::utf8::trim(text);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

bool ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// False once the text outgrows the base64 length of the largest image.
bool gather_image_text(const xml::Node& node, std::string& out) {
  for (const xml::Node& c : node.children) {
    if (c.is_element()) {
      // The length test below sees the text gathered so far across all nested elements, since they
      // append to the same string.
      if (!gather_image_text(c, out)) return false;
      continue;
    }
    for (char ch : c.text) {
      if (!ascii_space(ch)) out += ch;
    }
    if (out.size() > kMaxImageBase64) return false;
  }
  return true;
}

// Padding present and canonical: the bits the last digit carries past the
// data are zero.
bool canonical_base64(std::string_view text) {
  // One data byte fills two digits and leaves four spare bits; two bytes fill three digits and
  // leave two. "QQ==" passes because Q is 16, with its low four bits zero, while "QR==" fails
  // because R is 17. Unpadded text is left for the decoder to judge.
  if (text.ends_with("==")) return text.size() >= 3 && (base::base64_digit_value(text[text.size() - 3]) & 0x0F) == 0;
  if (text.ends_with("=")) return text.size() >= 2 && (base::base64_digit_value(text[text.size() - 2]) & 0x03) == 0;
  return true;
}

// Each failure adds a warning and returns nullopt, so one bad image does not stop the parse. A
// missing transferEncoding is read as base64; with any other encoding the gathered characters
// themselves become the bytes, without their ASCII whitespace.
std::optional<model::Value> parse_image(const xml::Node& image, Warnings& warnings) {
  std::string text;
  if (!gather_image_text(image, text)) {
    warnings.emplace_back(kImageTooLarge);
    return std::nullopt;
  }
  base::ByteVec bytes;
  const std::string* encoding = image.attribute("transferEncoding");
  if (encoding == nullptr || *encoding == "base64") {
    auto decoded = canonical_base64(text) ? base::base64_decode(text) : std::nullopt;
    if (!decoded) {
      warnings.emplace_back("an image's base64 data could not be decoded; it is left out");
      return std::nullopt;
    }
    bytes = std::move(*decoded);
  } else {
    bytes = base::to_vec(text);
  }
  // Still needed after the gathering limit, which is set by the longer base64 form and so lets
  // through unencoded text above the byte limit.
  if (bytes.size() > kMaxImageBytes) {
    warnings.emplace_back(kImageTooLarge);
    return std::nullopt;
  }
  const std::string* type = image.attribute("contentType");
  return model::Value{model::ImageData{std::move(bytes), type == nullptr ? std::string() : *type}};
}

model::UiKind ui_kind(std::string_view name) {
  static constexpr std::pair<std::string_view, model::UiKind> kKinds[] = {
      {"textEdit", model::UiKind::TextEdit},         {"numericEdit", model::UiKind::NumericEdit},
      {"dateTimeEdit", model::UiKind::DateTimeEdit}, {"checkButton", model::UiKind::CheckButton},
      {"choiceList", model::UiKind::ChoiceList},     {"button", model::UiKind::Button},
      {"signature", model::UiKind::Signature},       {"imageEdit", model::UiKind::ImageEdit},
      {"barcode", model::UiKind::Barcode},           {"passwordEdit", model::UiKind::PasswordEdit},
  };
  for (const auto& [kind_name, kind] : kKinds) {
    if (name == kind_name) return kind;
  }
  // A ui element of an unknown name is kept apart from a missing one, which parse_field treats as
  // a text edit.
  return model::UiKind::Unknown;
}

// Sets truncated but never clears it, so one flag can serve both the display and the save list.
// The limit is tested when a further element turns up, so a list of exactly kMaxChoiceItems is not
// reported.
std::vector<std::string> item_texts(const xml::Node* source, bool& truncated) {
  std::vector<std::string> out;
  if (source == nullptr) return out;
  for (const xml::Node& c : source->children) {
    if (!c.is_element()) continue;
    if (out.size() == kMaxChoiceItems) {
      truncated = true;
      break;
    }
    out.push_back(text_content(c));
  }
  return out;
}

// The display list is the first items element not marked as save or hidden; the save list is the
// first marked one other than it. If all are marked, the first is shown and the second saved. A
// single hidden list is therefore still displayed, with save_items left empty.
void parse_items(const xml::Node& field, model::Field& out, Warnings& warnings) {
  const std::vector<const xml::Node*> items = field.children_named("items");
  if (items.empty()) return;
  const auto is_save = [](const xml::Node* e) {
    return attribute_is(*e, "save", "1") || attribute_is(*e, "presence", "hidden");
  };
  const xml::Node* display = nullptr;
  for (const xml::Node* e : items) {
    if (!is_save(e)) {
      display = e;
      break;
    }
  }
  if (display == nullptr) display = items.front();
  const xml::Node* save = nullptr;
  for (const xml::Node* e : items) {
    if (e != display && is_save(e)) {
      save = e;
      break;
    }
  }
  bool truncated = false;
  out.display_items = item_texts(display, truncated);
  out.save_items = item_texts(save, truncated);
  // The cap is compared with all warnings collected so far, not just those about lists. Past it,
  // lists are still cut but without a message.
  if (truncated && warnings.size() < kItemWarningsCap) {
    const std::string* name = field.attribute("name");
    warnings.push_back((name == nullptr ? std::string("a choice list") : "the choice list " + *name) +
                       " has more than " + std::to_string(kMaxChoiceItems) + " items; the rest are left out");
  }
  // Missing save values are filled with the display text at the same position: display A, B, C
  // with save 1 gives 1, B, C. Field::save_value indexes save_items by display position and relies
  // on this. An empty save list stays empty, which means the shown text is saved as it is.
  if (!out.save_items.empty() && out.save_items.size() < out.display_items.size()) {
    for (std::size_t i = out.save_items.size(); i < out.display_items.size(); ++i) {
      out.save_items.push_back(out.display_items[i]);
    }
  }
}

// The text named scriptTest is preferred wherever it stands among the message's children; without
// one, the plain child lookup for "text" decides.
std::optional<std::string> validation_message(const xml::Node& field) {
  const xml::Node* validate = field.child("validate");
  const xml::Node* message = validate != nullptr ? validate->child("message") : nullptr;
  if (message == nullptr) return std::nullopt;
  const xml::Node* chosen = nullptr;
  for (const xml::Node* text : message->children_named("text")) {
    if (attribute_is(*text, "name", "scriptTest")) {
      chosen = text;
      break;
    }
  }
  return trimmed_text(chosen != nullptr ? chosen : message->child("text"));
}

// A missing validate element, a missing attribute and an unknown word all count as Error.
model::ValidationTest validation_test(const xml::Node& field) {
  const xml::Node* validate = field.child("validate");
  if (validate == nullptr) return model::ValidationTest::Error;
  if (attribute_is(*validate, "scriptTest", "warning")) return model::ValidationTest::Warning;
  if (attribute_is(*validate, "scriptTest", "disabled")) return model::ValidationTest::Disabled;
  return model::ValidationTest::Error;
}

// An event without an activity is treated as a click. A submit without a target returns an empty
// string, not nullopt, so button_action still makes a submit action of it.
std::optional<std::string> submit_target(const xml::Node& field) {
  for (const xml::Node* event : field.children_named("event")) {
    const std::string* activity = event->attribute("activity");
    if (activity != nullptr && *activity != "click") continue;
    if (const xml::Node* submit = event->child("submit")) {
      const std::string* target = submit->attribute("target");
      return target != nullptr ? std::string(base::utf8::trim(*target)) : std::string();
    }
  }
  return std::nullopt;
}

// The activity is not read from the document: the caller's word labels the script, since calculate
// and validate elements are not events.
std::optional<model::Script> first_script(const xml::Node& field, std::string_view container, const char* activity) {
  const xml::Node* holder = field.child(container);
  const xml::Node* script = holder != nullptr ? holder->child("script") : nullptr;
  if (script == nullptr) return std::nullopt;
  return parse_script(*script, activity);
}

}  // namespace

std::optional<std::string> tool_tip(const xml::Node& element) {
  const xml::Node* assist = element.child("assist");
  return trimmed_text(assist != nullptr ? assist->child("toolTip") : nullptr);
}

// The first child element of a known kind decides; unknown ones are skipped. Plain text is
// returned untrimmed. A null element or no known child gives an empty value.
model::Value parse_value(const xml::Node* element, Warnings& warnings) {
  if (element == nullptr) return {};
  for (const xml::Node& c : element->children) {
    if (!c.is_element()) continue;
    const std::string& n = c.name;
    if (n == "text" || n == "date" || n == "time" || n == "dateTime" || n == "integer" || n == "decimal" ||
        n == "float" || n == "boolean") {
      return model::Value{text_content(c)};
    }
    if (n == "exData") {
      const xml::Node* body = c.child("body");
      const std::string* type = c.attribute("contentType");
      // A body child is enough to read the content as rich text. Without one, a content type
      // containing "html" makes exData itself the root; anything else is plain text.
      if (body != nullptr || (type != nullptr && type->find("html") != std::string::npos)) {
        return model::Value{parse_rich_text(body != nullptr ? *body : c)};
      }
      return model::Value{text_content(c)};
    }
    // A rejected image leaves the value empty and ends the search; later siblings are not tried.
    if (n == "image") return parse_image(c, warnings).value_or(model::Value{});
    if (n == "line") return model::Value{model::LineValue{parse_edge(c.child("edge")), attribute_is(c, "slope", "/")}};
    // The dereference relies on parse_border returning a border for a non-null element; the arc
    // below does the same.
    if (n == "rectangle") return model::Value{*parse_border(&c)};
    if (n == "arc") {
      // A sweep past a full turn draws the full turn once.
      const double sweep = std::clamp(number_attribute(c, "sweepAngle").value_or(360), -360.0, 360.0);
      // fmod keeps the sign, so 450 becomes 90 and -450 becomes -90.
      const double start = std::fmod(number_attribute(c, "startAngle").value_or(0), 360.0);
      return model::Value{model::ArcValue{*parse_border(&c), start, sweep, flag(c.attribute("circular"))}};
    }
  }
  return {};
}

// A null element means no caption, which differs from a caption with an empty value. An unknown
// placement leaves the default of the model, and a negative reserve is ignored as if it were
// absent.
std::optional<model::Caption> parse_caption(const xml::Node* element, Warnings& warnings) {
  if (element == nullptr) return std::nullopt;
  model::Caption caption;
  if (const std::string* placement = element->attribute("placement")) {
    if (*placement == "right") caption.placement = model::CaptionPlacement::Right;
    if (*placement == "top") caption.placement = model::CaptionPlacement::Top;
    if (*placement == "bottom") caption.placement = model::CaptionPlacement::Bottom;
    if (*placement == "inline") caption.placement = model::CaptionPlacement::Inline;
  }
  if (const auto reserve = measure_attribute(*element, "reserve"); reserve && *reserve >= 0) caption.reserve = reserve;
  caption.presence = model::parse_presence(element->attribute("presence"));
  caption.value = parse_value(element->child("value"), warnings);
  caption.font = parse_font(element->child("font"));
  caption.para = parse_para(element->child("para"));
  return caption;
}

// Reads one field element in full. The widget kind is settled first because the choice-list
// settings and the numeric flag depend on it. Parts that are missing leave the model's defaults,
// and problems in items or images are added to warnings while the field is still returned.
model::Field parse_field(const xml::Node& element, Warnings& warnings) {
  model::Field field;
  const xml::Node* ui = element.child("ui");
  const xml::Node* kind = nullptr;
  if (ui != nullptr) {
    for (const xml::Node& c : ui->children) {
      // extras and picture may stand beside the widget element inside ui and say nothing about its
      // kind, so they must not be taken for it.
      if (c.is_element() && c.name != "extras" && c.name != "picture") {
        kind = &c;
        break;
      }
    }
  }
  field.ui = kind == nullptr ? model::UiKind::TextEdit : ui_kind(kind->name);
  const xml::Node* value = element.child("value");
  if (const xml::Node* text = value != nullptr ? value->child("text") : nullptr) {
    // Zero is treated like a missing limit, so max_chars is either unset or positive.
    if (const auto n = unsigned_number(text->attribute("maxChars")); n && *n > 0) field.max_chars = n;
  }
  // Numeric follows from the widget or from the type of the value, so a plain text edit holding a
  // decimal counts too.
  field.numeric = field.ui == model::UiKind::NumericEdit ||
                  (value != nullptr && (value->child("decimal") || value->child("integer") || value->child("float")));
  parse_items(element, field, warnings);
  if (field.ui == model::UiKind::ChoiceList) {
    // kind cannot be null here: without it the ui kind would have been TextEdit.
    const std::string* open = kind->attribute("open");
    const std::string_view how = open != nullptr ? std::string_view(*open) : "onEntry";
    // multiSelect also implies an open list. A missing attribute reads as "onEntry", which sets
    // neither flag.
    field.list_open = how == "always" || how == "multiSelect";
    field.multi_select = how == "multiSelect";
    field.text_entry = flag(kind->attribute("textEntry"));
  }
  field.validation_message = validation_message(element);
  field.validation_test = validation_test(element);
  if (const xml::Node* validate = element.child("validate"))
    field.required = attribute_is(*validate, "nullTest", "error");
  field.submit_target = submit_target(element);
  field.base = parse_node_base(element);
  // These settings sit on the widget element itself, so a field without one keeps the defaults. A
  // check size of zero or less is ignored.
  if (kind != nullptr) {
    field.ui_border = parse_border(kind->child("border"));
    field.ui_margin = parse_insets(kind->child("margin"));
    if (const auto size = measure_attribute(*kind, "size"); size && *size > 0) field.check_size = size;
    field.round = attribute_is(*kind, "shape", "round");
    field.multi_line = flag(kind->attribute("multiLine"));
  }
  field.caption = parse_caption(element.child("caption"), warnings);
  field.value = parse_value(value, warnings);
  field.tool_tip = tool_tip(element);
  // An unrecognised word changes nothing, so the field keeps the access it was created with.
  if (const std::string* access = element.attribute("access")) {
    if (*access == "readOnly") field.access = model::Access::ReadOnly;
    if (*access == "protected") field.access = model::Access::Protected;
    if (*access == "nonInteractive") field.access = model::Access::NonInteractive;
  }
  // This is the picture directly under ui, the one skipped in the search for the widget kind. A
  // blank one is stored as absent.
  if (ui != nullptr) field.picture = trimmed_text(ui->child("picture"));
  field.events = parse_events(element);
  field.calculate = first_script(element, "calculate", "calculate");
  field.validate = first_script(element, "validate", "validate");
  return field;
}

}  // namespace vl::xfa::parse
