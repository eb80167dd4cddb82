// The functions of Tesseract's C interface that the engine calls. The
// system's libtesseract (and with it Leptonica) is opened the first time a
// recogniser is made, in every build: it is large, and a program that
// never recognises a page should not load it.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <tesseract/capi.h>

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::ocr::detail {

// clang-format off
#define VL_TESSERACT_CALLS(X)              \
  X(TessBaseAPICreate)                     \
  X(TessBaseAPIDelete)                     \
  X(TessBaseAPIDetectOrientationScript)    \
  X(TessBaseAPIGetIterator)                \
  X(TessBaseAPIInit4)                      \
  X(TessBaseAPIRecognize)                  \
  X(TessBaseAPISetImage)                   \
  X(TessBaseAPISetPageSegMode)             \
  X(TessBaseAPISetSourceResolution)        \
  X(TessBaseAPISetVariable)                \
  X(TessBaseAPIClear)                      \
  X(TessDeleteText)                        \
  X(TessMonitorCreate)                     \
  X(TessMonitorDelete)                     \
  X(TessMonitorSetCancelFunc)              \
  X(TessMonitorSetCancelThis)              \
  X(TessPageIteratorBoundingBox)           \
  X(TessPageIteratorIsAtBeginningOf)       \
  X(TessPageIteratorOrientation)           \
  X(TessResultIteratorConfidence)          \
  X(TessResultIteratorDelete)              \
  X(TessResultIteratorGetPageIteratorConst) \
  X(TessResultIteratorGetUTF8Text)         \
  X(TessResultIteratorNext)
// clang-format on

struct Tesseract {
  VL_TESSERACT_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// Opens libtesseract and fills the table; the error says why it could not.
// OMP_THREAD_LIMIT is set to 1 first (unless the user set it): pages run
// in parallel on our threads, and OpenMP threads inside each would only
// compete with them.
base::Result<const Tesseract*, std::string> tesseract();

}  // namespace vl::ocr::detail
