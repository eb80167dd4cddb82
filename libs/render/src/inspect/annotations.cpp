// Comments, links and annotation-borne attachments from every page's
// /Annots. Link targets are only reported; nothing here opens them.
#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>

#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "inspect/inspector.hpp"
#include "model/fill_sign.hpp"
#include "render/inspect/pdf_date.hpp"
#include "render/limits.hpp"

namespace vl::render::inspect {

namespace names = cos::names;
using cos::Dictionary;
using cos::Object;
using structure::integer_of;
using structure::reference_of;

namespace {

constexpr std::string_view kDefaultAttachmentName = "attachment";
constexpr int kLockedFlag = 128;

// Annotations that are neither comments nor links.
bool is_skipped_subtype(std::string_view subtype) {
  static constexpr std::array<std::string_view, 9> kSkipped{names::kWidget,      names::kPopup,     names::kScreen,
                                                            names::kMovie,       names::kRichMedia, names::k3D,
                                                            names::kPrinterMark, names::kTrapNet,   names::kWatermark};
  return std::find(kSkipped.begin(), kSkipped.end(), subtype) != kSkipped.end();
}

float decimal_or_zero(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  float value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || end != token.data() + token.size()) return 0;
  return value;
}

// The fill colour of a FreeText's default appearance: the three operands of
// its first rg operator.
std::optional<std::array<float, 3>> appearance_colour(const std::string& da) {
  std::istringstream in(da);
  std::vector<std::string> tokens;
  for (std::string token; in >> token;) tokens.push_back(std::move(token));
  const auto rg = std::find(tokens.begin(), tokens.end(), "rg");
  if (rg == tokens.end() || rg - tokens.begin() < 3) return std::nullopt;
  return std::array<float, 3>{decimal_or_zero(*(rg - 3)), decimal_or_zero(*(rg - 2)), decimal_or_zero(*(rg - 1))};
}

}  // namespace

bool AnnotationInfo::is_marked_state() const { return state == names::kMarked || state == names::kUnmarked; }

AnnotationInfo Inspector::read_comment(const Dictionary& annotation, std::string subtype, std::size_t page,
                                       std::size_t position) const {
  AnnotationInfo info;
  if (const Object::Array* c = resolve_array(annotation.get(names::kC)); c && c->size() == 3) {
    info.color = std::array<float, 3>{number_or_zero((*c)[0]), number_or_zero((*c)[1]), number_or_zero((*c)[2])};
  }
  if (subtype == names::kFreeText) {
    if (auto da = text(annotation, names::kDA)) {
      if (auto colour = appearance_colour(*da)) info.color = colour;
    }
  }
  if (const Object::Array* quads = resolve_array(annotation.get(names::kQuadPoints))) {
    for (std::size_t i = 0; i + 8 <= quads->size(); i += 8) {
      std::array<float, 8> quad{};
      for (std::size_t k = 0; k < 8; ++k) quad[k] = number_or_zero((*quads)[i + k]);
      info.quad_points.push_back(quad);
    }
  }
  if (const Dictionary* parent = resolve(annotation.get(names::kIRT))) info.in_reply_to = text(*parent, names::kNM);
  info.author = text(annotation, names::kT);
  info.contents = text(annotation, names::kContents);
  if (auto modified = text(annotation, names::kM)) info.modified = format_pdf_date(*modified);
  info.name = text(annotation, names::kNM);
  info.state = text(annotation, names::kState);
  info.intent = name(annotation, names::kIT);
  info.page = page;
  info.rect = read_rect(follow(annotation.get(names::kRect)));
  info.index = position;
  const Object* flags = follow(annotation.get(names::kF));
  const std::int64_t* flag_bits = flags ? integer_of(*flags) : nullptr;
  info.locked = flag_bits && (*flag_bits & kLockedFlag) != 0;
  info.fill_sign_mark = model::is_fill_sign_item(annotation, lookup_);
  info.subtype = std::move(subtype);
  return info;
}

std::optional<LinkInfo> Inspector::read_link(const Dictionary& annotation, std::size_t page) const {
  const Object* rect = annotation.get(names::kRect);
  if (!rect) return std::nullopt;
  LinkInfo link{link::Other{}, read_rect(follow(rect)), page};
  if (const Object* dest = annotation.get(names::kDest)) {
    auto target = destination(*dest, 0);
    if (!target) return std::nullopt;
    link.action = link::GoTo{*target};
    return link;
  }
  const Dictionary* action = resolve(annotation.get(names::kA));
  if (!action) return std::nullopt;
  const std::optional<std::string> type = name(*action, names::kS);
  if (!type) return std::nullopt;
  if (*type == names::kGoTo) {
    const Object* d = action->get(names::kD);
    auto target = d ? destination(*d, 0) : std::nullopt;
    if (!target) return std::nullopt;
    link.action = link::GoTo{*target};
  } else if (*type == names::kURI) {
    const Object* uri = follow(action->get(names::kURI));
    const auto* s = uri ? uri->as_string() : nullptr;
    if (!s) return std::nullopt;
    link.action = link::Uri{base::utf8::lossy(s->bytes)};
  } else if (*type == names::kSetOCGState) {
    link::SetLayerState state;
    if (const Object::Array* entries = resolve_array(action->get(names::kState))) {
      std::optional<LayerMode> mode;
      const std::size_t count = std::min(entries->size(), kMaxLayerStateEntries);
      for (std::size_t i = 0; i < count; ++i) {
        const Object& entry = (*entries)[i];
        if (const auto* n = entry.as_name()) {
          const std::string_view word = base::as_chars(*n);
          mode = word == names::kON       ? std::optional(LayerMode::On)
                 : word == names::kOFF    ? std::optional(LayerMode::Off)
                 : word == names::kToggle ? std::optional(LayerMode::Toggle)
                                          : std::nullopt;
        } else if (const auto* id = reference_of(entry)) {
          state.changes.emplace_back(mode, *id);
        }
      }
    }
    const Object* preserve = follow(action->get(names::kPreserveRB));
    state.preserve_radio_groups = !(preserve && preserve->as_bool() == false);
    link.action = std::move(state);
  } else {
    link.action = link::Other{*type};
  }
  return link;
}

void Inspector::read_annotations(OpenedDocument& doc) const {
  std::vector<AttachmentInfo> attachments;
  for (const auto& [page, id] : pages_in_order()) {
    const Object::Array* annots = page_annotations(id);
    if (!annots) continue;
    for (std::size_t position = 0; position < annots->size(); ++position) {
      const Dictionary* annotation = resolve(&(*annots)[position]);
      if (!annotation) continue;
      std::optional<std::string> subtype = name(*annotation, names::kSubtype);
      if (!subtype) continue;
      if (*subtype == names::kFileAttachment) {
        if (const Object* fs = annotation->get(names::kFS)) {
          const std::string given = text(*annotation, names::kContents).value_or(std::string(kDefaultAttachmentName));
          attachments.push_back(describe_attachment(given, fs, origin::Annotation{page, position}));
        }
      }
      if (*subtype == names::kLink) {
        if (auto link = read_link(*annotation, page)) {
          const auto* other = std::get_if<link::Other>(&link->action);
          if (other && other->name == names::kJavaScript) doc.has_javascript = true;
          doc.links.push_back(std::move(*link));
        }
        continue;
      }
      if (is_skipped_subtype(*subtype)) continue;
      doc.annotations.push_back(read_comment(*annotation, std::move(*subtype), page, position));
    }
  }
  std::stable_sort(doc.annotations.begin(), doc.annotations.end(),
                   [](const AnnotationInfo& a, const AnnotationInfo& b) {
                     if (a.page != b.page) return a.page < b.page;
                     return a.rect.y1 > b.rect.y1;
                   });
  // Annotation-borne attachments come before the name tree's.
  doc.attachments.insert(doc.attachments.begin(), attachments.begin(), attachments.end());
}

}  // namespace vl::render::inspect
