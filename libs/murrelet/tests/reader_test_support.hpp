// Helpers for the reader's tests: bytes from text, a log capture, and a
// builder of small PDF files with correct offsets.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/log.hpp"

namespace vl::murrelet::test {

inline base::ByteSpan bytes(std::string_view s) { return base::as_bytes(s); }
inline base::ByteVec vec(std::string_view s) { return base::to_vec(s); }
inline std::string str(base::ByteSpan b) { return std::string(base::as_chars(b)); }

// Collects warn and error records of murrelet targets while alive.
class LogCapture {
 public:
  LogCapture() {
    base::log::set_filter(base::log::Filter::parse("warn"));
    base::log::set_sink([this](base::log::Level level, std::string_view target, std::string_view message) {
      std::lock_guard lock(mutex_);
      records_.push_back({level, std::string(target), std::string(message)});
    });
  }
  ~LogCapture() { base::log::set_sink({}); }

  struct Record {
    base::log::Level level;
    std::string target;
    std::string message;
  };
  std::vector<Record> records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : records()) out.push_back(r.message);
    return out;
  }
  std::size_t count_containing(std::string_view text) const {
    std::size_t n = 0;
    for (const auto& m : messages()) n += m.find(text) != std::string::npos;
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Record> records_;
};

// Writes "N G obj ... endobj" bodies in order, then a classic xref table
// with their offsets, the trailer and startxref.
class PdfBuilder {
 public:
  explicit PdfBuilder(std::string header = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n") : text_(std::move(header)) {}

  // Appends object `number` (generation 0) with `body` between obj/endobj.
  PdfBuilder& object(std::uint32_t number, std::string_view body) {
    offsets_[number] = text_.size();
    text_ += std::to_string(number) + " 0 obj\n";
    text_ += body;
    text_ += "\nendobj\n";
    return *this;
  }
  // Appends bytes that are not an object (junk, comments).
  PdfBuilder& raw(std::string_view bytes) {
    text_ += bytes;
    return *this;
  }
  std::size_t offset_of(std::uint32_t number) const { return offsets_.at(number); }
  std::size_t size() const { return text_.size(); }

  // The file, ending in an xref table and a trailer holding `trailer_body`
  // (without << >>; /Size is added).
  std::string finish(std::string_view trailer_body = "/Root 1 0 R") const {
    std::string out = text_;
    const std::size_t xref = out.size();
    std::uint32_t size = offsets_.empty() ? 1 : offsets_.rbegin()->first + 1;
    out += "xref\n0 " + std::to_string(size) + "\n";
    for (std::uint32_t n = 0; n < size; ++n) {
      char line[32];
      auto it = offsets_.find(n);
      if (it == offsets_.end()) {
        std::snprintf(line, sizeof line, "%010u 65535 f \n", 0u);
      } else {
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", it->second);
      }
      out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(size) + " " + std::string(trailer_body) + " >>\n";
    out += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
  }

  // A minimal document with `pages` pages: catalog 1, page tree 2, pages 3...
  static std::string simple_document(int pages) {
    PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < pages; ++i) kids += std::to_string(3 + i) + " 0 R ";
    b.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    for (int i = 0; i < pages; ++i) b.object(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    return b.finish();
  }

 private:
  std::string text_;
  std::map<std::uint32_t, std::size_t> offsets_;
};

}  // namespace vl::murrelet::test
