/*
 * Reads the corpus's MANIFEST.tsv into CorpusFile records sorted by name, and reads whole files as
 * bytes or text. A row is cut at tabs; its kinds are then cut at commas, its source facts at '|'
 * and its oracle facts at ';', and single facts are looked up as key=value items. The pieces are
 * views of the text they were cut from, so that text must stay unchanged while they are in use.
 */
#include "testkit/corpus.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include "testkit/checkout_paths.h"

namespace vl::testkit {
namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The items of a list, each trimmed.
std::vector<std::string_view> items(std::string_view list, char separator) {
  std::vector<std::string_view> out;
  // The <= lets a trailing separator yield a last empty item: "a," gives "a" and "". An empty list
  // gives one empty item.
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(separator, start), list.size());
    out.push_back(trimmed(list.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

// The value of the first "key=value" item.
std::optional<std::string_view> item_value(const std::vector<std::string_view>& list, std::string_view key) {
  for (const std::string_view item : list) {
    // The size test comes first so that the index of '=' is in range. Testing for '=' keeps the
    // key "pages" from matching "pages-total=3".
    if (item.size() > key.size() && item.starts_with(key) && item[key.size()] == '=') {
      return item.substr(key.size() + 1);
    }
  }
  return std::nullopt;
}

template <typename T>
std::optional<T> number(std::optional<std::string_view> text) {
  T value{};
  // The number must reach to the end of the text: "12" gives 12, "12x" gives nothing.
  if (!text || std::from_chars(text->data(), text->data() + text->size(), value).ptr != text->data() + text->size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> password(const std::vector<std::string_view>& facts, std::string_view key) {
  const auto value = item_value(facts, key);
  if (!value) return std::nullopt;
  // "(empty)" stands for a password that is the empty string; nullopt means that the facts name no
  // password under this key.
  return *value == "(empty)" ? std::string() : std::string(*value);
}

}  // namespace

std::filesystem::path corpus_dir() { return corpus_dir_text(); }

bool corpus_available() {
  std::error_code ec;
  // With the error_code overload a missing folder gives false instead of an exception.
  return std::filesystem::is_regular_file(corpus_dir() / "MANIFEST.tsv", ec);
}

bool CorpusFile::has_kind(std::string_view kind) const {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// A manifest that cannot be opened gives an empty list, not an error.
std::vector<CorpusFile> corpus_manifest() {
  std::vector<CorpusFile> files;
  std::ifstream in(corpus_dir() / "MANIFEST.tsv");
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    // file, source_repo, original_path, blob_sha1, bytes, kinds, source_facts, oracle_facts
    const std::vector<std::string_view> cells = items(line, '\t');
    // Skips rows too short for the cells read below; a blank line, for example, is a single empty
    // cell.
    if (cells.size() < 8) continue;
    CorpusFile f;
    f.name = cells[0];
    f.path = corpus_dir() / f.name;
    for (const std::string_view kind : items(cells[5], ',')) {
      // A row without kinds still yields one empty item, which must not become a kind.
      if (!kind.empty()) f.kinds.emplace_back(kind);
    }
    f.source_facts = cells[6];
    f.oracle_facts = cells[7];
    const std::vector<std::string_view> source = items(f.source_facts, '|');
    const std::vector<std::string_view> oracle = items(f.oracle_facts, ';');
    f.pages = number<std::size_t>(item_value(oracle, "pages"));
    f.qpdf_check = number<int>(item_value(oracle, "qpdf-check"));
    f.user_password = password(source, "user-password");
    f.owner_password = password(source, "owner-password");
    files.push_back(std::move(f));
  }
  std::sort(files.begin(), files.end(), [](const CorpusFile& a, const CorpusFile& b) { return a.name < b.name; });
  return files;
}

// Binary mode keeps line endings as they are in the file. A file that cannot be opened reads as
// empty.
base::ByteVec read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return base::ByteVec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vl::testkit
