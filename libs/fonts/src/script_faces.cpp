/*
 * Selects font faces for scripts from a table of faces and orders them by preference, and loads a
 * face's font file when its bytes are first asked for. The functions in detail take the table as
 * an argument, while the public ones pass in faces(). Results are pointers into that table, so
 * they stay valid only as long as its elements stay in place. Listing and ordering read no font
 * file; that happens in Face::data().
 */
#include "fonts/script_faces.hpp"

#include <algorithm>
#include <fstream>
#include <mutex>

#include "base/log.hpp"
#include "face_queries.hpp"

namespace vl::fonts {

namespace detail {

// A face's font file, read once on first use.
struct FaceFile {
  std::string path;
  std::once_flag once;
  base::ByteVec bytes;

  // The span views bytes, so it must not outlive this FaceFile. A failed read is remembered too:
  // later calls return an empty span without trying again or logging again.
  base::ByteSpan data() {
    std::call_once(once, [this] {
      // Opening at the end makes tellg() the file size. A failing tellg() gives -1, which the size
      // check below treats like an empty file.
      std::ifstream in(path, std::ios::binary | std::ios::ate);
      const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
      if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        // A short read drops the whole buffer, so callers get the complete file or nothing.
        if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
      }
      if (bytes.empty()) VL_LOG(Warn, "vellarin::fonts", "font file unreadable: " << path);
    });
    return bytes;
  }
};

namespace {

constexpr std::string_view kGothic = "BIZ UDPGothic";
constexpr std::string_view kShipporiMincho = "Shippori Mincho";
constexpr std::string_view kUdMincho = "BIZ UDMincho";

const Face* find_face(std::span<const Face> table, std::string_view family, std::string_view style) {
  for (const Face& f : table) {
    if (f.lists("Jpan") && f.family() == family && f.style() == style) return &f;
  }
  return nullptr;
}

}  // namespace

std::vector<const Face*> faces_listing(std::span<const Face> table, std::string_view script) {
  std::vector<const Face*> out;
  for (const Face& f : table) {
    if (f.lists(script)) out.push_back(&f);
  }
  return out;
}

std::vector<const Face*> cjk_faces(std::span<const Face> table, bool prefer_simplified_chinese) {
  std::vector<const Face*> out;
  for (const Face& f : table) {
    if (f.lists("Hans") || f.lists("Jpan")) out.push_back(&f);
  }
  const std::string_view preferred = prefer_simplified_chinese ? "Hans" : "Jpan";
  // Sorting by (not preferred, not gothic) keeps table order otherwise.
  std::stable_sort(out.begin(), out.end(), [&](const Face* a, const Face* b) {
    // False sorts before true, so the script outweighs the family: when Hans is preferred, a Hans
    // face has the key (false, true) and precedes a Jpan-only gothic with (true, false).
    auto key = [&](const Face* f) { return std::pair{!f->lists(preferred), f->family() != kGothic}; };
    return key(a) < key(b);
  });
  return out;
}

std::vector<const Face*> japanese_faces(std::span<const Face> table) {
  auto out = faces_listing(table, "Jpan");
  std::stable_partition(out.begin(), out.end(), [](const Face* f) { return f->family() == kGothic; });
  return out;
}

std::vector<const Face*> japanese_fallback(std::span<const Face> table, bool serif, bool bold) {
  std::vector<const Face*> out;
  auto add = [&](const Face* f) {
    // Skips faces the table lacks and those already listed, so the first mention fixes a face's
    // rank.
    if (f && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  };
  if (!serif) {
    add(find_face(table, kGothic, bold ? "Bold" : "Regular"));
    // Stands in when the bold face is missing; when bold is false it repeats the line above and
    // add drops it.
    add(find_face(table, kGothic, "Regular"));
  }
  add(find_face(table, kShipporiMincho, "Regular"));
  add(find_face(table, kUdMincho, "Regular"));
  // The remaining Japanese faces follow in table order, so with serif set the gothic ones still
  // appear, after the mincho ones.
  for (const Face* f : faces_listing(table, "Jpan")) add(f);
  return out;
}

}  // namespace detail

Face::Face(std::string family, std::string style, std::vector<std::string> scripts, std::string path, unsigned index)
    : family_(std::move(family)),
      style_(std::move(style)),
      scripts_(std::move(scripts)),
      index_(index),
      file_(std::make_shared<detail::FaceFile>()) {
  file_->path = std::move(path);
}

bool Face::lists(std::string_view script) const {
  return std::find(scripts_.begin(), scripts_.end(), script) != scripts_.end();
}

base::ByteSpan Face::data() const { return file_->data(); }

std::string face_name(const Face& face) { return face.family() + " " + face.style(); }

std::vector<const Face*> cjk_faces(bool prefer_simplified_chinese) {
  return detail::cjk_faces(faces(), prefer_simplified_chinese);
}

std::vector<const Face*> arabic_faces() { return detail::faces_listing(faces(), "Arab"); }

std::vector<const Face*> telugu_faces() { return detail::faces_listing(faces(), "Telu"); }

std::vector<const Face*> japanese_faces() { return detail::japanese_faces(faces()); }

const Face* builtin_face() {
  const auto list = arabic_faces();
  return list.empty() ? nullptr : list.front();
}

std::vector<const Face*> japanese_fallback(bool serif, bool bold) {
  return detail::japanese_fallback(faces(), serif, bold);
}

const Face* default_japanese_face() {
  // With serif set, Shippori Mincho Regular comes first, then BIZ UDMincho Regular, then any other
  // face listing Jpan.
  const auto list = japanese_fallback(true, false);
  return list.empty() ? nullptr : list.front();
}

}  // namespace vl::fonts
