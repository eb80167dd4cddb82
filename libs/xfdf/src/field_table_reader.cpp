// Plain field data: form-data XML, tab-separated and comma-separated text.
#include "field_readers.hpp"
#include "xfdf/limits.hpp"

namespace vl::xfdf::detail {

namespace {

// Empty cells are kept so that names and values stay aligned by position: "a", tab, tab, "b" gives
// "a", "" and "b". An empty line gives one empty cell.
std::vector<std::string> split(std::string_view line, char separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = line.find(separator, start);
    out.emplace_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// The first two lines, each without its line feed and a carriage return
// before it.
std::vector<std::string_view> first_lines(std::string_view text, std::size_t count) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (lines.size() < count && start <= text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The empty piece after a final line feed is not a line: "A\tB\n" yields one line, which the
    // caller then refuses as too few.
    if (last && line.empty() && start == text.size() && !lines.empty()) break;
    lines.push_back(line);
    if (last) break;
    start = end + 1;
  }
  return lines;
}

// Records of comma-separated text, read only as far as the first two
// non-blank records.
std::vector<std::vector<std::string>> csv_records(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  // Stays set across commas and line feeds, so a quoted field can contain both.
  bool quoted = false;
  const auto end_record = [&] {
    record.push_back(std::move(field));
    field.clear();
    // A record of one empty field is a blank line and is dropped, while a lone "," makes two empty
    // fields and is kept.
    const bool blank = record.size() == 1 && record[0].empty();
    if (!blank) records.push_back(std::move(record));
    record.clear();
  };
  for (std::size_t i = 0; i < text.size() && records.size() < 2; ++i) {
    const char c = text[i];
    if (c == '"') {
      // Inside quotes a doubled quote stands for one: "a""b" opens, takes a, adds one quote and
      // skips its twin, takes b, then closes. A single quote only switches the state and is not
      // stored.
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (quoted) {
      field += c;
    } else if (c == '\n') {
      end_record();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // Dropped only as part of a line ending. A carriage return elsewhere, or within quotes,
      // stays in the field.
      continue;
    } else if (c == ',') {
      record.push_back(std::move(field));
      field.clear();
    } else {
      field += c;
    }
  }
  // Closes a last record that has no line feed. After a final line feed the pending record is
  // blank, so this adds nothing.
  if (records.size() < 2) end_record();
  return records;
}

// Pairs by position up to the shorter list: three names and two values give two entries. The cap
// is checked once on that count, before anything is reserved.
base::Result<FieldValues, Error> paired(const std::vector<std::string>& names, const std::vector<std::string>& values) {
  const std::size_t n = std::min(names.size(), values.size());
  if (n > kMaxFieldEntries) return base::err(Error(Error::TooManyEntries{}));
  FieldValues out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back({names[i], {values[i]}});
  return out;
}

}  // namespace

// The first character decides for XML, then a tab in the first line decides for tab-separated
// text. A tab further down does not count, so such text is read as comma-separated.
base::Result<FieldValues, Error> read_field_table(std::string_view text) {
  if (!text.empty() && text.front() == '<') {
    auto xml = parse_xml(text);
    if (!xml.ok()) return base::err(Error::read(std::move(xml).error()));
    FieldValues out;
    for (const xmlNode* element : child_elements(xml->root())) {
      // The export stores the true field name in this attribute when the element name had to be
      // altered; without it the element name is the field name.
      std::string name = any_attribute(element, "original").value_or(std::string(local_name(element)));
      VL_CHECK(add_entry(out, {std::move(name), {leading_text(element)}}));
    }
    return out;
  }
  const std::size_t first_end = text.find('\n');
  const std::string_view first = text.substr(0, first_end);
  if (first.find('\t') != std::string_view::npos) {
    const std::vector<std::string_view> lines = first_lines(text, 2);
    if (lines.size() < 2) return base::err(Error(Error::NotFormData{}));
    return paired(split(lines[0], '\t'), split(lines[1], '\t'));
  }
  const auto records = csv_records(text);
  if (records.size() < 2) return base::err(Error(Error::NotFormData{}));
  return paired(records[0], records[1]);
}

}  // namespace vl::xfdf::detail
