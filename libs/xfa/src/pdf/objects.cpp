// The catalog and page tree a layout writes into, field groups, and values
// turned into PDF objects.
#include <algorithm>

#include "cos/pdf_string.hpp"
#include "xfa/output.hpp"

namespace vl::xfa::pdf {

namespace {

// The value's lines without empty ones; CR before LF dropped with it.
std::vector<std::string_view> value_lines(std::string_view value) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0; at < value.size();) {
    std::size_t end = value.find('\n', at);
    if (end == std::string_view::npos) end = value.size();
    std::string_view line = value.substr(at, end - at);
    if (line.ends_with('\r') && end < value.size()) line.remove_suffix(1);
    if (!line.empty()) out.push_back(line);
    at = end + 1;
  }
  return out;
}

}  // namespace

base::Result<Catalog, Error> catalog(const cos::Document& document) {
  const auto root = document.root_id();
  if (!root) return base::err(Error::in_template("the document has no catalog"));
  const cos::Document::ObjectPtr object = document.object(root->number);
  const cos::Dictionary* dict = object->as_dict();
  if (dict == nullptr) return base::err(Error::in_template("the catalog is not a dictionary"));
  return Catalog{*root, *dict};
}

std::pair<cos::ObjectId, bool> page_tree_root(cos::Document& document, cos::Dictionary& catalog) {
  if (const cos::Object* pages = catalog.get("Pages")) {
    if (const auto ref = pages->as_reference(); ref && document.object(ref->number)->as_dict() != nullptr) {
      return {*ref, false};
    }
  }
  cos::Dictionary root;
  root.set("Type", cos::Object::name("Pages"));
  // Adding fails only for a read-only document, which no layout is given.
  const cos::ObjectId id = document.add_object(cos::Object(std::move(root))).value();
  catalog.set("Pages", cos::Object(id));
  return {id, true};
}

base::Status<Error> replace_page_tree(cos::Document& document, cos::ObjectId root,
                                      const std::vector<cos::ObjectId>& pages) {
  cos::Object::Array kids;
  for (const cos::ObjectId& page : pages) kids.emplace_back(page);
  auto updated = document.update_dictionary(root.number, root.generation, [&](cos::Dictionary& d) {
    d.set("Type", cos::Object::name("Pages"));
    d.set("Kids", cos::Object(std::move(kids)));
    d.set("Count", cos::Object::integer(static_cast<std::int64_t>(pages.size())));
    d.remove("Parent");
  });
  if (!updated.ok()) return base::err(Error(std::move(updated).error()));
  return base::ok_status<Error>();
}

base::Status<Error> set_group_kids(cos::Document& document, cos::ObjectId parent,
                                   const std::vector<cos::ObjectId>& kids, const std::optional<std::string>& state) {
  cos::Object::Array array;
  for (const cos::ObjectId& kid : kids) array.emplace_back(kid);
  auto updated = document.update_dictionary(parent.number, parent.generation, [&](cos::Dictionary& d) {
    d.set("Kids", cos::Object(std::move(array)));
    if (state) d.set("V", cos::Object::name(*state));
  });
  if (!updated.ok()) return base::err(Error(std::move(updated).error()));
  return base::ok_status<Error>();
}

cos::Object text_string(std::string_view text) { return cos::Object(cos::PdfString::from_text(text)); }

cos::Object choice_value(std::string_view value, bool multi_select) {
  if (!multi_select) return text_string(value);
  const std::vector<std::string_view> lines = value_lines(value);
  if (lines.size() == 1) return text_string(lines.front());
  cos::Object::Array out;
  for (std::string_view line : lines) out.push_back(text_string(line));
  return cos::Object(std::move(out));
}

cos::Object option_entry(const std::pair<std::string, std::string>& item) {
  if (item.first == item.second) return text_string(item.second);
  return cos::Object(cos::Object::Array{text_string(item.first), text_string(item.second)});
}

std::vector<std::size_t> option_indices(std::string_view value, bool multi_select,
                                        const std::vector<std::pair<std::string, std::string>>& items) {
  const std::vector<std::string_view> selected =
      multi_select ? value_lines(value) : std::vector<std::string_view>{value};
  std::vector<std::size_t> out;
  for (std::string_view v : selected) {
    const auto found = std::find_if(items.begin(), items.end(), [v](const auto& item) { return item.first == v; });
    if (found != items.end()) out.push_back(static_cast<std::size_t>(found - items.begin()));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

cos::Object color_array(const layout::Colour& colour) {
  const auto part = [](double v) { return cos::Object::real(std::clamp(v, 0.0, 1.0)); };
  return cos::Object(cos::Object::Array{part(colour.red), part(colour.green), part(colour.blue)});
}

}  // namespace vl::xfa::pdf
