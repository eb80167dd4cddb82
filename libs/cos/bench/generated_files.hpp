// Large, plain PDF files written straight as text, for benchmarks that show
// how time and memory grow with the size of a file: many pages, very many
// small objects, one huge content stream. Classic cross-reference table, no
// compression, so that both sides of a comparison do the same work.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vl::cos::bench {

class PlainPdfWriter {
 public:
  explicit PlainPdfWriter(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "wb")) {
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  }
  ~PlainPdfWriter() {
    if (file_ != nullptr) std::fclose(file_);
  }
  PlainPdfWriter(const PlainPdfWriter&) = delete;
  PlainPdfWriter& operator=(const PlainPdfWriter&) = delete;

  // Objects are numbered 1, 2, ... in the order they are written.
  void object(std::uint32_t number, const std::string& body) {
    if (offsets_.size() < number) offsets_.resize(number, 0);
    offsets_[number - 1] = written_;
    put(std::to_string(number) + " 0 obj\n" + body + "\nendobj\n");
  }
  void stream(std::uint32_t number, const std::string& dict_entries, const std::string& data) {
    object(number,
           "<< " + dict_entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
  }
  // The table, the trailer naming root (object 1 is the catalog) and the end.
  void finish() {
    const std::uint64_t start = written_;
    put("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
    char row[24];
    for (const std::uint64_t offset : offsets_) {
      std::snprintf(row, sizeof row, "%010llu 00000 n \n", static_cast<unsigned long long>(offset));
      put(row);
    }
    put("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
        std::to_string(start) + "\n%%EOF\n");
    std::fclose(file_);
    file_ = nullptr;
  }

 private:
  void put(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), file_);
    written_ += text.size();
  }

  std::FILE* file_;
  std::uint64_t written_ = 0;
  std::vector<std::uint64_t> offsets_;
};

// Kids arrays of at most this many entries: a two-level page tree.
inline constexpr std::uint32_t kKidsPerNode = 100;

// pages pages under a two-level tree, each with a small content stream of
// its own and one shared font. Objects: 1 catalog, 2 root node, 3 font,
// then the intermediate nodes, then page and content pairs.
inline void write_pages_file(const std::filesystem::path& path, std::uint32_t pages) {
  PlainPdfWriter w(path);
  const std::uint32_t nodes = (pages + kKidsPerNode - 1) / kKidsPerNode;
  const std::uint32_t first_node = 4;
  const std::uint32_t first_page = first_node + nodes;
  w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (std::uint32_t k = 0; k < nodes; ++k) kids += std::to_string(first_node + k) + " 0 R ";
  w.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  w.object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (std::uint32_t k = 0; k < nodes; ++k) {
    const std::uint32_t begin = k * kKidsPerNode;
    const std::uint32_t end = std::min(pages, begin + kKidsPerNode);
    std::string node_kids;
    for (std::uint32_t p = begin; p < end; ++p) node_kids += std::to_string(first_page + 2 * p) + " 0 R ";
    w.object(first_node + k,
             "<< /Type /Pages /Parent 2 0 R /Kids [" + node_kids + "] /Count " + std::to_string(end - begin) + " >>");
  }
  for (std::uint32_t p = 0; p < pages; ++p) {
    const std::uint32_t page = first_page + 2 * p;
    w.object(page, "<< /Type /Page /Parent " + std::to_string(first_node + p / kKidsPerNode) +
                       " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                       std::to_string(page + 1) + " 0 R >>");
    w.stream(page + 1, "", "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(p + 1) + ") Tj ET");
  }
  w.finish();
}

// One page, and count small dictionaries reachable from the catalog
// through buckets of at most 1000 references each.
inline void write_many_objects_file(const std::filesystem::path& path, std::uint32_t count) {
  constexpr std::uint32_t kPerBucket = 1000;
  PlainPdfWriter w(path);
  const std::uint32_t buckets = (count + kPerBucket - 1) / kPerBucket;
  const std::uint32_t first_bucket = 5;
  const std::uint32_t first_item = first_bucket + buckets;
  std::string all;
  for (std::uint32_t b = 0; b < buckets; ++b) all += std::to_string(first_bucket + b) + " 0 R ";
  w.object(1, "<< /Type /Catalog /Pages 2 0 R /Items 4 0 R >>");
  w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
  w.object(4, "[" + all + "]");
  for (std::uint32_t b = 0; b < buckets; ++b) {
    std::string refs;
    for (std::uint32_t i = b * kPerBucket; i < std::min(count, (b + 1) * kPerBucket); ++i) {
      refs += std::to_string(first_item + i) + " 0 R ";
    }
    w.object(first_bucket + b, "[" + refs + "]");
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    w.object(first_item + i,
             "<< /Type /Item /Index " + std::to_string(i) + " /Label (item " + std::to_string(i) + ") /Scale 0.5 >>");
  }
  w.finish();
}

// One page whose content stream holds bytes bytes of drawing operators.
inline void write_big_content_file(const std::filesystem::path& path, std::uint64_t bytes) {
  PlainPdfWriter w(path);
  const std::string line = "q 1 0 0 1 10 20 cm 0 0 m 100 100 l 50 80 l h S Q\n";
  std::string data;
  data.reserve(bytes + line.size());
  while (data.size() < bytes) data += line;
  w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
  w.stream(4, "", data);
  w.finish();
}

}  // namespace vl::cos::bench
