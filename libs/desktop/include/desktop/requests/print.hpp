// What the print workflow answers for the Print dialog: printers listed, jobs
// spooled, print-ready PDFs saved.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "engine/session.hpp"
#include "print/spool.hpp"

namespace vl::desktop {

class Ctx;

// The system's printers listed in the background for the Print dialog;
// `listed` gets them, none when the listing failed.
struct ListPrinters {
  static constexpr std::string_view kName = "ListPrinters";
  std::function<void(Ctx&, std::optional<std::vector<print::Printer>>)> listed;
};

// The printer driver's own options listed in the background; `listed`
// gets them, empty when the printer offers none or cannot be asked.
struct ListPrinterOptions {
  static constexpr std::string_view kName = "ListPrinterOptions";
  std::string printer;
  std::function<void(Ctx&, std::vector<print::PrinterOption>)> listed;
};

// A print-ready PDF to the printer, spooled in the background; the notice
// says how it went.
struct SpoolPrint {
  static constexpr std::string_view kName = "SpoolPrint";
  std::string printer;
  base::ByteVec pdf;
  print::PrintJob job;
};

// A document's print-ready PDF written where the user chooses, the save
// dialog proposing that file name beside the document's file.
struct SavePrintPdf {
  static constexpr std::string_view kName = "SavePrintPdf";
  engine::DocumentId document = 0;
  base::ByteVec pdf;
  std::filesystem::path proposed;
};

}  // namespace vl::desktop
