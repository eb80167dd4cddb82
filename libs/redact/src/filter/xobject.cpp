// The fate of the XObject a Do paints: hidden ones go, covered images go
// or are pixel-redacted, forms are filtered like page content; every
// changed XObject becomes a new object under a new name.
#include <algorithm>

#include "content/content.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "filter/runner.hpp"
#include "redact/image.hpp"
#include "redact/limits.hpp"

namespace vl::redact::interp::detail {
namespace {

namespace cn = cos::names;

constexpr std::string_view kNamePrefix = "VLRedacted";

XObjectAnswer keep() { return {}; }
XObjectAnswer remove() { return {XObjectAnswer::Kind::Remove, {}}; }

void note_replaced(FilterContext& context, const cos::Object& entry) {
  if (const std::optional<cos::ObjectId> id = entry.as_reference()) context.replaced.push_back(*id);
}

XObjectAnswer replace_with(cos::Document& document, FilterContext& context, cos::Dictionary& xobjects,
                           FilterOutput& output, cos::Stream stream) {
  const base::Result<cos::ObjectId, cos::Error> id = document.add_object(cos::Object(std::move(stream)));
  if (!id) return remove();
  std::string name = new_xobject_name(context, xobjects);
  xobjects.set(name, cos::Object(id.value()));
  output.added_xobjects.emplace_back(name, id.value());
  return {XObjectAnswer::Kind::Replace, content::Operation("Do", {cos::Object::name(name)})};
}

XObjectAnswer image_xobject(cos::Document& document, FilterContext& context, const cos::Object& entry,
                            const cos::Stream& stream, const GraphicsState& state, cos::Dictionary& xobjects,
                            FilterOutput& output) {
  const cos::Rect box = state.ctm.transform_rect(cos::Rect{0, 0, 1, 1});
  if (context.verify || !context.overlaps_any(box)) return keep();
  note_replaced(context, entry);
  if (context.inside_any(box)) {
    context.stats.images_removed += 1;
    return remove();
  }
  image::ImageOutcome outcome = image::redact_image(document, stream, state.ctm, context.areas);
  if (std::holds_alternative<image::Unchanged>(outcome)) {
    context.replaced.pop_back();
    return keep();
  }
  auto* replaced = std::get_if<image::Replaced>(&outcome);
  if (replaced == nullptr) {
    context.stats.images_removed += 1;
    context.stats.images_unreadable += 1;
    return remove();
  }
  if (replaced->soft_mask) {
    const base::Result<cos::ObjectId, cos::Error> mask = document.add_object(cos::Object(*replaced->soft_mask));
    if (!mask) return remove();
    replaced->stream.dict.set(cn::kSMask, cos::Object(mask.value()));
  }
  context.stats.images_redacted += 1;
  return replace_with(document, context, xobjects, output, std::move(replaced->stream));
}

XObjectAnswer form_xobject(cos::Document& document, FilterContext& context, const cos::Object& entry,
                           const cos::Stream& stream, const GraphicsState& state, const cos::Dictionary& resources,
                           cos::Dictionary& xobjects, FilterOutput& output) {
  const cos::Resolved<cos::Dictionary> dict(cos::Resolved<cos::Stream>(stream), &stream.dict);
  content::Matrix m;
  if (const cos::Resolved<cos::Object::Array> matrix = cos::array(document, dict, cn::kMatrix)) {
    if (const std::optional<content::Matrix> parsed = content::Matrix::from_operands(*matrix)) m = *parsed;
  }
  const content::Matrix t = m.multiply(state.ctm);
  if (!context.inspects_all_forms()) {
    const std::optional<std::vector<double>> box = cos::numbers(document, dict, cn::kBBox);
    if (box && box->size() == 4 && !context.overlaps_any(t.transform_rect(cos::Rect::from_numbers(*box)))) {
      return keep();
    }
  }
  if (context.form_depth >= kMaxFormDepth) {
    if (context.verify) return keep();
    note_replaced(context, entry);
    context.stats.forms_removed += 1;
    return remove();
  }
  base::Result<base::ByteVec, cos::Error> decoded = stream.decode_default();
  if (!decoded) {
    if (context.verify) return keep();
    note_replaced(context, entry);
    context.stats.forms_removed += 1;
    return remove();
  }
  const std::vector<base::ByteVec> content{std::move(decoded).value()};
  cos::Dictionary form_resources = resources;
  if (const cos::Resolved<cos::Dictionary> own = cos::dictionary(document, dict, cn::kResources)) {
    form_resources = *own;
  }
  auto fonts = std::move(context.font_cache);
  context.font_cache.clear();
  context.form_depth += 1;
  FilterOutput nested = run(document, context, content, form_resources, t);
  context.form_depth -= 1;
  context.font_cache = std::move(fonts);
  output.found += nested.found;
  if (context.verify) return keep();
  const bool changed = nested.streams.front().has_value();
  if (!changed && nested.added_xobjects.empty()) return keep();

  note_replaced(context, entry);
  cos::Dictionary copy = stream.dict;
  copy.remove(cn::kLength);
  // Neither the thumbnail-like page-piece data nor the form's own
  // metadata may keep a copy of what was cut.
  copy.remove(cn::kPieceInfo);
  copy.remove(cn::kMetadata);
  cos::Dictionary new_resources = form_resources;
  cos::Dictionary own_xobjects = resource_dict(document, form_resources, cn::kXObject);
  for (const auto& [name, id] : nested.added_xobjects) own_xobjects.set(name, cos::Object(id));
  new_resources.set(cn::kXObject, cos::Object(std::move(own_xobjects)));
  const base::ByteVec& new_content = changed ? *nested.streams.front() : content.front();
  drop_unused_xobjects(document, new_resources, std::span<const base::ByteVec>(&new_content, 1));
  copy.set(cn::kResources, cos::Object(std::move(new_resources)));
  cos::Stream form =
      changed ? cos::Stream::new_compressed(std::move(copy), new_content) : cos::Stream(std::move(copy), stream.data);
  context.stats.forms_rewritten += 1;
  return replace_with(document, context, xobjects, output, std::move(form));
}

}  // namespace

std::string new_xobject_name(FilterContext& context, const cos::Dictionary& xobjects) {
  std::size_t n = context.new_names.size() + 1;
  auto taken = [&](const std::string& name) {
    return xobjects.contains_key(name) ||
           std::find(context.new_names.begin(), context.new_names.end(), name) != context.new_names.end();
  };
  std::string name = std::string(kNamePrefix) + std::to_string(n);
  while (taken(name)) name = std::string(kNamePrefix) + std::to_string(++n);
  context.new_names.push_back(name);
  return name;
}

LoadedFont font_for(const cos::Document& document, FilterContext& context, const cos::Dictionary& fonts,
                    const base::ByteVec& name) {
  const std::string key(base::as_chars(name));
  if (const auto it = context.font_cache.find(key); it != context.font_cache.end()) return it->second;
  LoadedFont loaded;
  const cos::Object* entry = fonts.get(name);
  const cos::Resolved<cos::Dictionary> dict = entry != nullptr
                                                  ? cos::dictionary(document, cos::Resolved<cos::Object>(*entry))
                                                  : cos::Resolved<cos::Dictionary>();
  if (dict) {
    loaded.font = std::make_shared<const fonts::PdfFont>(fonts::PdfFont::load(document, *dict));
    // Vertical writing is named by the CMap: a predefined one ending in -V,
    // or an embedded one with /WMode 1.
    const cos::Resolved<cos::Object> encoding = cos::resolve(document, dict, cn::kEncoding);
    if (const base::ByteVec* cmap = encoding->as_name()) {
      const std::string_view text = base::as_chars(*cmap);
      loaded.vertical = text.size() >= 2 && text.substr(text.size() - 2) == "-V";
    } else if (const cos::Stream* embedded = encoding->as_stream()) {
      loaded.vertical = embedded->dict.get_i64(cn::kWMode) == std::optional<std::int64_t>(1);
    }
  } else {
    loaded.font = std::make_shared<const fonts::PdfFont>(fonts::PdfFont::default_font());
  }
  loaded.widths = std::make_shared<fonts::DrawnWidths>(document, dict.get(), loaded.font);
  context.font_cache.emplace(key, loaded);
  return loaded;
}

std::vector<std::string> invoked_names(base::ByteSpan bytes) {
  std::vector<std::string> names;
  const content::Content parsed = content::parse(bytes);
  for (const content::OperationView op : parsed.operations) {
    if (!op.is("Do")) continue;
    if (std::optional<base::ByteVec> name = op.name(0)) names.emplace_back(base::as_chars(*name));
  }
  return names;
}

bool drop_unused_xobjects(const cos::Document& document, cos::Dictionary& resources,
                          std::span<const base::ByteVec> content) {
  cos::Dictionary xobjects = resource_dict(document, resources, cn::kXObject);
  if (xobjects.is_empty()) return false;
  std::vector<std::string> used;
  for (const base::ByteVec& bytes : content) {
    std::vector<std::string> names = invoked_names(bytes);
    used.insert(used.end(), names.begin(), names.end());
  }
  std::vector<base::ByteVec> unused;
  for (const auto& entry : xobjects) {
    if (std::find(used.begin(), used.end(), base::as_chars(entry.first)) == used.end()) unused.push_back(entry.first);
  }
  if (unused.empty()) return false;
  for (const base::ByteVec& key : unused) xobjects.remove(key);
  resources.set(cn::kXObject, cos::Object(std::move(xobjects)));
  return true;
}

XObjectAnswer redact_xobject(cos::Document& document, FilterContext& context, const content::Operation& op,
                             const GraphicsState& state, const cos::Dictionary& resources, cos::Dictionary& xobjects,
                             FilterOutput& output) {
  const base::ByteVec* name = op.name(0);
  if (name == nullptr) return keep();
  const cos::Object* entry = xobjects.get(*name);
  if (entry == nullptr || !entry->as_reference()) return keep();
  const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(*entry));
  if (!stream) return keep();
  if (const cos::Object* oc = stream->dict.get(cn::kOC); oc != nullptr && is_hidden_group(context, document, *oc)) {
    if (context.verify) return keep();
    note_replaced(context, *entry);
    context.hidden_removed += 1;
    return remove();
  }
  const base::ByteVec* subtype = stream->dict.get_name(cn::kSubtype);
  if (subtype == nullptr) return keep();
  // A copy: naming new XObjects may move the entries of the dictionary.
  const cos::Object held = *entry;
  if (base::as_chars(*subtype) == cn::kImage) {
    return image_xobject(document, context, held, *stream, state, xobjects, output);
  }
  if (base::as_chars(*subtype) == cn::kForm) {
    return form_xobject(document, context, held, *stream, state, resources, xobjects, output);
  }
  return keep();
}

}  // namespace vl::redact::interp::detail
