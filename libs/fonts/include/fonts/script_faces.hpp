// The program's own table of font faces and the fallback choices made from
// it by writing system: Japanese, Simplified Chinese, Arabic and Telugu.
// The table is fixed when the program is built (the faces whose files were
// present then) and may be empty; every query then finds nothing. Faces are
// compared by identity (the same table entry), never by name.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"

namespace vl::fonts {

namespace detail {
struct FaceFile;
}

class Face {
 public:
  // A face read from a font file; index selects a face of a collection.
  Face(std::string family, std::string style, std::vector<std::string> scripts, std::string path, unsigned index = 0);

  const std::string& family() const { return family_; }
  const std::string& style() const { return style_; }
  // ISO 15924 tags of the writing systems the face covers (Jpan, Hans...).
  const std::vector<std::string>& scripts() const { return scripts_; }
  bool lists(std::string_view script) const;
  // Face index inside the font file.
  unsigned index() const { return index_; }
  // The bytes of the font file, read on first use and kept for the life of
  // the face; empty when the file cannot be read. Safe from any thread.
  base::ByteSpan data() const;

 private:
  std::string family_;
  std::string style_;
  std::vector<std::string> scripts_;
  unsigned index_ = 0;
  std::shared_ptr<detail::FaceFile> file_;
};

// The program's face table, in its fixed order of preference.
std::span<const Face> faces();

// "family style", such as "BIZ UDPGothic Bold".
std::string face_name(const Face& face);

// Faces listing Hans or Jpan, the preferred one first, BIZ UDPGothic first
// within each group.
std::vector<const Face*> cjk_faces(bool prefer_simplified_chinese);
std::vector<const Face*> arabic_faces();
std::vector<const Face*> telugu_faces();
// Faces listing Jpan, BIZ UDPGothic first.
std::vector<const Face*> japanese_faces();
// The first Arabic face: the one added Arabic text is drawn with.
const Face* builtin_face();
// Japanese faces in the order a fallback font list tries them.
std::vector<const Face*> japanese_fallback(bool serif, bool bold);
const Face* default_japanese_face();

}  // namespace vl::fonts
