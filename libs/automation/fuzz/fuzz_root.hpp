// The folder the automation fuzz targets confine their sessions to, made
// once. Before each input it is emptied and given doc.pdf again, so that
// what one input saved or deleted never changes the next one's run.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cos/document.hpp"

namespace vl::automation::fuzz {

// Two pages of Helvetica text, one naming a web address; no file needed.
inline base::ByteVec small_pdf() {
  cos::Document doc = cos::Document::new_document();
  cos::Dictionary font;
  font.set("Type", cos::Object::name("Font"));
  font.set("Subtype", cos::Object::name("Type1"));
  font.set("BaseFont", cos::Object::name("Helvetica"));
  font.set("Encoding", cos::Object::name("WinAnsiEncoding"));
  const cos::ObjectId font_id = doc.add_object(cos::Object(std::move(font))).value();
  cos::Object::Array kids;
  for (const std::string text : {"Page one: see https://example.com/a", "Page two, the end"}) {
    const std::string content = "BT /F1 12 Tf 36 150 Td (" + text + ") Tj ET";
    cos::Dictionary fonts;
    fonts.set("F1", cos::Object(font_id));
    cos::Dictionary resources;
    resources.set("Font", cos::Object(std::move(fonts)));
    cos::Dictionary page;
    page.set("Type", cos::Object::name("Page"));
    page.set("Parent", cos::Object(cos::ObjectId{1, 0}));
    page.set("MediaBox",
             cos::Object(cos::Object::Array{cos::Object(0), cos::Object(0), cos::Object(300), cos::Object(200)}));
    page.set("Resources", cos::Object(std::move(resources)));
    page.set("Contents",
             cos::Object(doc.add_object(cos::Object(cos::Stream(cos::Dictionary(), base::to_vec(content)))).value()));
    kids.push_back(cos::Object(doc.add_object(cos::Object(std::move(page))).value()));
  }
  cos::Dictionary pages;
  pages.set("Type", cos::Object::name("Pages"));
  pages.set("Count", cos::Object(static_cast<std::int64_t>(kids.size())));
  pages.set("Kids", cos::Object(std::move(kids)));
  doc.set_object(1, 0, cos::Object(std::move(pages)));
  cos::SaveOptions options;
  options.object_streams = false;
  auto saved = doc.save(options);
  if (!saved.ok()) std::abort();
  return std::move(saved->bytes);
}

// A folder of its own under /tmp, removed when the program ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    char folder[] = "/tmp/vl_automation_fuzz_XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    path_ = folder;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline const std::filesystem::path& fresh_root() {
  static const ScratchFolder folder;
  const std::filesystem::path& root = folder.path();
  static const base::ByteVec pdf = small_pdf();
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(root, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
  std::ofstream out(root / "doc.pdf", std::ios::binary);
  out.write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
  if (!out.flush()) std::abort();
  return root;
}

}  // namespace vl::automation::fuzz
