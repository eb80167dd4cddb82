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

namespace vl::render::inspect {

// A filled document holding the given pages, labelled; the error is the
// tolerant reader's load error text. file: the bytes as the file layer
// loaded them already with the password, read instead of loading them
// again; null: the file layer loads them here. page_ids: the page objects
// of file in page order, as the page table found them (so the structure is
// read page for page as the table lists them, without a second walk);
// empty: the structure walks the page tree itself. fonts: whether the font
// list is read.
base::Result<OpenedDocument, std::string> inspect_structure(const std::vector<PageGeometry>& pages, FileBytes bytes,
                                                            std::optional<std::string_view> password,
                                                            const cos::Document* file = nullptr,
                                                            const std::vector<cos::ObjectId>& page_ids = {},
                                                            bool fonts = true);

}  // namespace vl::render::inspect
