// The values Document Properties shows, made from what the engine reports:
// sizes, fonts, security and the saved revisions offered for opening.
// Fixed texts are translated; texts from the document are kept as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "crypt/permissions.hpp"
#include "engine/protection.hpp"
#include "render/inspect/font_info.hpp"

namespace vl::desktop::dialogs {

// "Allowed" or "Not allowed".
std::string allowed_text(bool allowed);
// "High resolution", "Low resolution" or "Not allowed".
std::string printing_text(const crypt::Permissions& permissions);
// How the document was opened: "— (protection is applied when you save)"
// while a protection change waits for the save, whatever opened it; else
// the owner or the user password.
std::string opened_with_text(const engine::SecurityInfo& security);
// A page of width x height points in inches: "8.50 × 11.00 in".
std::string page_size_text(double width, double height);
// "1.5 KB (1536 bytes)".
std::string file_size_text(std::uint64_t bytes);
// "Type1 · Custom · Embedded subset": the subtype, the encoding when the
// font has one, then how it is embedded.
std::string font_text(const render::inspect::FontInfo& font);
// The revisions that get a "View revision {n}" button: every saved one
// before the latest, at most the first 12; none for a single revision.
std::vector<std::uint64_t> revision_buttons(std::size_t revisions);

}  // namespace vl::desktop::dialogs
