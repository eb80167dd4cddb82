// Faces of the fonts installed on the system, found through fontconfig, for
// text the program sets itself in characters the standard fonts lack: one
// lookup answers for every character of a document. Only faces with
// TrueType or CFF outlines are chosen, as those can be embedded.
//
// Thread-safety: any thread may call; each lookup reads fontconfig's
// configuration and caches afresh.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace vl::fonts {

// A face of an installed font file and the characters it was chosen for.
struct InstalledFace {
  std::string path;
  unsigned index = 0;  // face index in a collection
  std::string family;
  std::vector<char32_t> chars;  // ascending
};

struct FaceChoice {
  // In the order of preference fontconfig gave (sans-serif, regular, the
  // faces covering the characters best first).
  std::vector<InstalledFace> faces;
  // Characters no installed face has, ascending.
  std::vector<char32_t> missing;
};

// Each character goes to the first face of the preference order that has
// it. chars need not be sorted; repeats count once. Private-use characters
// are always missing (their glyphs belong to their own font), and without
// fontconfig every character is.
FaceChoice choose_installed_faces(std::span<const char32_t> chars);

}  // namespace vl::fonts
