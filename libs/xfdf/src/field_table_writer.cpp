// Field values as form-data XML, CSV or tab-separated text: one name and
// one value per field.
#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "field_tree.hpp"
#include "formats.hpp"
#include "xfdf/export.hpp"

#include <unicode/uchar.h>

namespace vl::xfdf {

namespace {

// The namespace must be declared here because elements below may carry an xfdf:original attribute.
// The matching end tag is added by export_field_table.
constexpr std::string_view kXmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<fields xmlns:xfdf=\"http://ns.adobe.com/xfdf-transition/\">\n";

struct NameValue {
  std::string name;
  std::string value;
};

// Several values are joined into one text, so "a" and "b" become "a, b", and the table reader
// takes that back as a single value. A field without values keeps an empty text and so its column.
std::vector<NameValue> entries(const cos::Document& document) {
  std::vector<NameValue> out;
  for (const detail::ExportedField& field : detail::exported_fields(document)) {
    std::string value;
    for (std::size_t i = 0; i < field.values.size(); ++i) {
      if (i != 0) value += ", ";
      value += field.values[i];
    }
    out.push_back({field.name, std::move(value)});
  }
  return out;
}

// The form-data CSV stays raw (the import reads it back as written): only
// commas, quotes and line feeds cause quoting.
std::string data_cell(std::string_view text) {
  // Text that needs quoting is wrapped and its own quotes doubled, so a"b becomes "a""b", the form
  // csv_records undoes.
  if (text.find_first_of(",\"\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string tab_cell(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

// Both lines grow in the same loop, one cell each per field, so a name and its value share a
// column. An empty list gives two empty lines.
template <typename Cell>
std::string two_lines(const std::vector<NameValue>& list, char separator, Cell cell) {
  std::string names;
  std::string values;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i != 0) {
      names += separator;
      values += separator;
    }
    names += cell(list[i].name);
    values += cell(list[i].value);
  }
  return names + "\n" + values + "\n";
}

}  // namespace

// Case is ignored, but the extension must come without its dot: "CSV" matches and ".csv" does not.
std::optional<ExportFormat> format_from_extension(std::string_view extension) {
  const std::string lower = base::ascii_lower(extension);
  if (lower == "xfdf") return ExportFormat::Xfdf;
  if (lower == "fdf") return ExportFormat::Fdf;
  if (lower == "xml") return ExportFormat::Xml;
  if (lower == "csv") return ExportFormat::Csv;
  if (lower == "txt" || lower == "tab" || lower == "tsv") return ExportFormat::Text;
  return std::nullopt;
}

std::string xml_element_name(std::string_view name) {
  std::string out;
  // The prefix follows the name's own first character, so that a name
  // starting with a replaced character ("2nd", " ") stays apart from one
  // starting with "_".
  bool starts_well = false;
  for (std::size_t at = 0; at < name.size();) {
    const base::utf8::Char c = base::utf8::read(name, at);
    const std::string_view bytes = name.substr(at, c.length);
    const auto u = static_cast<UChar32>(c.value);
    // Letters and digits are judged by Unicode properties, so an accented letter is kept. An
    // ill-formed sequence counts as neither.
    const bool alpha = c.valid && u_hasBinaryProperty(u, UCHAR_ALPHABETIC);
    const bool numeric = c.valid && u_getIntPropertyValue(u, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
    const bool keep = alpha || numeric || c.value == '-' || c.value == '.' || c.value == '_';
    if (at == 0) starts_well = alpha || c.value == '_';
    at += c.length;
    if (keep) {
      out += bytes;
    } else {
      out += '_';
    }
  }
  // "2nd" becomes "_2nd", and a single space becomes "__": one underscore as its replacement and
  // one as the prefix. An empty name leaves the flag false and becomes "_", so the result is never
  // empty.
  if (!starts_well) out.insert(out.begin(), '_');
  return out;
}

// Formats other than Xml and Csv end in the tab-separated branch, so the caller must route Xfdf
// and Fdf elsewhere.
std::string export_field_table(const cos::Document& document, ExportFormat format) {
  const std::vector<NameValue> list = entries(document);
  if (format == ExportFormat::Xml) {
    std::string out(kXmlHead);
    for (const NameValue& e : list) {
      const std::string element = xml_element_name(e.name);
      out += "<" + element;
      // Different names can share an element: "a b" and "a_b" both give a_b. The attribute on the
      // first keeps them apart, and read_field_table prefers it to the element name.
      if (element != e.name) out += " xfdf:original=\"" + detail::xml_escape(e.name) + "\"";
      out += ">" + detail::xml_escape(e.value) + "</" + element + ">\n";
    }
    return out + "</fields>\n";
  }
  if (format == ExportFormat::Csv) return two_lines(list, ',', data_cell);
  return two_lines(list, '\t', tab_cell);
}

}  // namespace vl::xfdf
