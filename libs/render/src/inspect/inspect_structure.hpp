// The structure summary of a document: through the file layer when it read
// the file without repair, lists as many pages as the page table and could
// provide every object asked for; through the tolerant reader otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "render/inspect/open_document.hpp"
#include "structure/structure_source.hpp"

namespace vl::render::inspect {

// A filled document holding the given pages, labelled; the error is the
// tolerant reader's load error text. file: the bytes as the file layer
// loaded them already with the password, read instead of loading them
// again; null: the file layer loads them here. walked: file's pages as the
// page table's walk found them (so the structure is read page for page as the
// table lists them, without a second walk or a second reading of each
// page); none or without ids: the structure walks the page tree itself.
// fonts: whether the font list is read. page_count: every page's, when
// pages lists only the first (a summary's); none: pages lists them all.
base::Result<OpenedDocument, std::string> inspect_structure(const std::vector<PageGeometry>& pages, FileBytes bytes,
                                                            std::optional<std::string_view> password,
                                                            const cos::Document* file = nullptr,
                                                            std::optional<structure::WalkedPages> walked = std::nullopt,
                                                            bool fonts = true,
                                                            std::optional<std::size_t> page_count = std::nullopt);

}  // namespace vl::render::inspect
