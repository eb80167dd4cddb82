// PresentationML parts of the presentation export: the slides with their
// pictures and text boxes, and the minimum a presentation needs (one
// master, one blank layout, one theme, properties). One line of markup a
// part, no XML declarations; [Content_Types].xml first.
#include "office/pptx.hpp"

#include <algorithm>
#include <cmath>

#include "office/zip.hpp"
#include "package.hpp"

namespace vl::office {
namespace {

const std::string kP = "http://schemas.openxmlformats.org/presentationml/2006/main";
const std::string kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
const std::string kR(detail::kRelationshipsNs);
// Stands after kP, kA and kR because it is built from them: objects at file level are set up in
// the order they are written.
const std::string kNamespaces = " xmlns:p=\"" + kP + "\" xmlns:a=\"" + kA + "\" xmlns:r=\"" + kR + "\"";

// Points to English Metric Units, 12700 to the point, cut to a whole number: 612 pt gives 7772400.
// The clamp comes before the cast so that the conversion can't overflow, and it turns a negative
// offset into 0. NaN and infinities also become 0.
std::string emu(double points) {
  const double v = points * 12700;
  if (!std::isfinite(v)) return "0";
  return std::to_string(static_cast<std::int64_t>(std::clamp(v, 0.0, 2147483647.0)));
}

// The value goes in unescaped, so pass only numbers, hex colours or names made in this file.
std::string attr(std::string_view name, const std::string& value) {
  return " " + std::string(name) + "=\"" + value + "\"";
}

using detail::relationship;
using detail::relationships_part;

// The root group of the shape trees on slides, master and layout. It takes shape id 1, so pictures
// and text boxes number from 2.
const std::string kGroupHeader =
    "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"0\" "
    "y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>";

struct Slide {
  double width = 612;
  double height = 792;
};

// The first page's size, scaled as a whole into PowerPoint's range, each
// side then clamped for shapes too long and thin to scale.
Slide slide_size(std::span<const Page> pages) {
  if (pages.empty()) return {};
  // A side below 1 pt counts as 1, so the divisions below never meet zero. A NaN side passes
  // through std::max unchanged and is caught by the next line.
  double w = std::max(pages[0].width, 1.0), h = std::max(pages[0].height, 1.0);
  if (!std::isfinite(w) || !std::isfinite(h)) return {};
  // down is at most 1 and up at least 1, so a page already in range keeps its size. Growing the
  // short side to the minimum can push the long one past the maximum again, which the final clamp
  // cuts.
  const double down = std::min(1.0, kMaxSlidePoints / std::max(w, h));
  w *= down, h *= down;
  const double up = std::max(1.0, kMinSlidePoints / std::min(w, h));
  w *= up, h *= up;
  return {std::clamp(w, kMinSlidePoints, kMaxSlidePoints), std::clamp(h, kMinSlidePoints, kMaxSlidePoints)};
}

std::string xfrm(double x, double y, double cx, double cy) {
  return "<a:xfrm><a:off" + attr("x", emu(x)) + attr("y", emu(y)) + "/><a:ext" + attr("cx", emu(cx)) +
         attr("cy", emu(cy)) + "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
}

// The text's lines at line feeds (a carriage return before one dropped, a
// final one starting no line); an empty text still gives one paragraph, as
// a text body without one is no valid slide.
std::vector<std::string> paragraphs(std::string_view text) {
  // Two line feeds in a row give an empty line between them. Empty text leaves the vector empty,
  // and it is text_box that then writes the one paragraph.
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    if (end < text.size() && piece.ends_with('\r')) piece.remove_suffix(1);
    out.emplace_back(piece);
    start = end + 1;
  }
  return out;
}

std::string text_box(const TextLine& line, std::size_t k, std::size_t images, double scale, double page_height) {
  // Font sizes are in hundredths of a point: 12 pt on a page scaled by 0.5 gives 600. Finite sizes
  // are held between 1 and 4000 pt.
  const double size = line.size * scale * 100;
  const std::string sz =
      std::isfinite(size) ? std::to_string(static_cast<std::int64_t>(std::clamp(size, 100.0, 400000.0))) : "0";
  // Pictures hold ids 2 to images + 1, so with 3 pictures the first text box is 5. Page y runs
  // upwards and slide y downwards: y1 = 720 on a 792 pt page puts the top 72 pt down, before
  // scaling. The least width of 1 pt and least height of the font size keep a flat line from
  // giving a box without extent.
  std::string out = "<p:sp><p:nvSpPr><p:cNvPr" + attr("id", std::to_string(k + images + 2)) +
                    attr("name", "Text " + std::to_string(k + 1)) +
                    "/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr>" +
                    xfrm(line.x0 * scale, (page_height - line.y1) * scale, std::max(line.x1 - line.x0, 1.0) * scale,
                         std::max(line.y1 - line.y0, line.size) * scale) +
                    "<a:noFill/><a:ln><a:noFill/></a:ln></p:spPr><p:txBody><a:bodyPr wrap=\"none\" lIns=\"0\" "
                    "tIns=\"0\" rIns=\"0\" bIns=\"0\"/><a:lstStyle/>";
  const std::vector<std::string> lines = paragraphs(line.text);
  if (lines.empty()) out += "<a:p><a:endParaRPr lang=\"en-US\"/></a:p>";
  // Each line is a paragraph with a single run, so the whole TextLine shares one size, weight,
  // slant and colour.
  for (const std::string& text : lines) {
    out += "<a:p><a:r><a:rPr lang=\"en-US\"" + attr("sz", sz) + attr("b", line.bold ? "1" : "0") +
           attr("i", line.italic ? "1" : "0") + "><a:solidFill><a:srgbClr" + attr("val", rgb_hex(line.colour)) +
           "/></a:solidFill><a:latin typeface=\"Arial\"/></a:rPr><a:t xml:space=\"preserve\">" + xml_escape(text) +
           "</a:t></a:r><a:endParaRPr/></a:p>";
  }
  return out + "</p:txBody></p:sp>";
}

// n counts pages from 1 and i pictures from 0, so the first picture of page 2 is page2_image0 with
// its extension. The pair keeps names apart in the shared media folder. The extension has to be
// one that content_types declares, png or jpg.
std::string picture_name(std::size_t n, std::size_t i, const PageImage& image) {
  return "page" + std::to_string(n) + "_image" + std::to_string(i) + "." + image.extension;
}

std::string slide(const Page& page, const Slide& size) {
  // One factor for both directions keeps the page's proportions. A 1224 by 792 page on a 612 by
  // 792 slide gets min(0.5, 1) = 0.5 and fills the upper 396 pt; the room below stays empty.
  const double scale = std::min(size.width / std::max(page.width, 1.0), size.height / std::max(page.height, 1.0));
  std::string out = "<p:sld" + kNamespaces + "><p:cSld><p:spTree>" + kGroupHeader;
  // Pictures come before the text boxes because later shapes are drawn over earlier ones; the
  // other way round, a full-page picture would hide the text.
  for (std::size_t i = 0; i < page.images.size(); ++i) {
    const PageImage& image = page.images[i];
    // The r:embed id must match the one to_pptx writes for this picture. Relationship ids count
    // within one part, so each slide starts again at image0.
    out += "<p:pic><p:nvPicPr><p:cNvPr" + attr("id", std::to_string(i + 2)) +
           attr("name", "Image " + std::to_string(i + 1)) + "/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip" +
           attr("r:embed", "image" + std::to_string(i)) +
           "/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>" +
           xfrm(image.x0 * scale, (page.height - image.y1) * scale, (image.x1 - image.x0) * scale,
                (image.y1 - image.y0) * scale) +
           "</p:spPr></p:pic>";
  }
  for (std::size_t k = 0; k < page.lines.size(); ++k) {
    out += text_box(page.lines[k], k, page.images.size(), scale, page.height);
  }
  return out + "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sld>";
}

// The xml default is only a generic type, so each presentation part needs an Override of its own,
// under the very name to_pptx adds it by. Pictures are typed by extension alone.
std::string content_types(std::size_t slides) {
  std::string out =
      detail::content_types_start() +
      "<Default Extension=\"png\" ContentType=\"image/png\"/><Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>";
  const std::pair<const char*, const char*> parts[] = {{"presentation.xml", "presentation.main"},
                                                       {"slideMasters/slideMaster1.xml", "slideMaster"},
                                                       {"slideLayouts/slideLayout1.xml", "slideLayout"},
                                                       {"presProps.xml", "presProps"}};
  for (const auto& [name, kind] : parts) {
    out += "<Override PartName=\"/ppt/" + std::string(name) +
           "\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml." + kind + "+xml\"/>";
  }
  out +=
      "<Override PartName=\"/ppt/theme/theme1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>";
  for (std::size_t n = 1; n <= slides; ++n) {
    out += "<Override PartName=\"/ppt/slides/slide" + std::to_string(n) +
           ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>";
  }
  return out + "</Types>";
}

std::string presentation(std::size_t slides, const Slide& size) {
  std::string out = "<p:presentation xmlns:p=\"" + kP + "\" xmlns:r=\"" + kR +
                    "\"><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"master\"/></p:sldMasterIdLst>"
                    "<p:sldIdLst>";
  // Slide ids start at 256, the least the format allows, while relationship ids count from 1: the
  // first slide is 256 with slide1. The list's order is the order of the slides.
  for (std::size_t i = 0; i < slides; ++i) {
    out += "<p:sldId" + attr("id", std::to_string(256 + i)) + attr("r:id", "slide" + std::to_string(i + 1)) + "/>";
  }
  return out + "</p:sldIdLst><p:sldSz" + attr("cx", emu(size.width)) + attr("cy", emu(size.height)) +
         " type=\"custom\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/></p:presentation>";
}

std::string theme() {
  std::string colours;
  const std::pair<const char*, const char*> scheme[] = {
      {"dk1", "000000"},     {"lt1", "FFFFFF"},     {"dk2", "17324D"},     {"lt2", "EEEEEE"},
      {"accent1", "167D9A"}, {"accent2", "3A8D6E"}, {"accent3", "916CB4"}, {"accent4", "D09332"},
      {"accent5", "B34F66"}, {"accent6", "5478B4"}, {"hlink", "0000FF"},   {"folHlink", "800080"}};
  for (const auto& [name, value] : scheme) {
    colours += "<a:" + std::string(name) + "><a:srgbClr val=\"" + value + "\"/></a:" + name + ">";
  }
  const std::string fill = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
  const std::string font = "<a:latin typeface=\"Arial\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>";
  const std::string line = "<a:ln w=\"9525\">" + fill + "<a:prstDash val=\"solid\"/></a:ln>";
  const std::string effect = "<a:effectStyle><a:effectLst/></a:effectStyle>";
  // The style lists repeat their one entry because the format asks for at least three in each.
  // phClr in them stands for the colour of the shape that uses the style.
  return "<a:theme xmlns:a=\"" + kA + "\" name=\"Vellarin\"><a:themeElements><a:clrScheme name=\"Vellarin\">" +
         colours + "</a:clrScheme><a:fontScheme name=\"Vellarin\"><a:majorFont>" + font +
         "</a:majorFont><a:minorFont>" + font +
         "</a:minorFont></a:fontScheme><a:fmtScheme name=\"Vellarin\"><a:fillStyleLst>" + fill + fill + fill +
         "</a:fillStyleLst><a:lnStyleLst>" + line + line + line + "</a:lnStyleLst><a:effectStyleLst>" + effect +
         effect + effect + "</a:effectStyleLst><a:bgFillStyleLst>" + fill + fill + fill +
         "</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>";
}

// clrMap ties the names shapes use to the theme's colours, such as bg1 to lt1; slides and layout
// take it over through masterClrMapping. The layout's id shares a number range with the master's
// id in presentation and must differ from it.
std::string master() {
  return "<p:sldMaster" + kNamespaces + "><p:cSld><p:spTree>" + kGroupHeader +
         "</p:spTree></p:cSld><p:clrMap accent1=\"accent1\" accent2=\"accent2\" accent3=\"accent3\" "
         "accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" bg1=\"lt1\" bg2=\"lt2\" folHlink=\"folHlink\" "
         "hlink=\"hlink\" tx1=\"dk1\" tx2=\"dk2\"/><p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" "
         "r:id=\"layout\"/></p:sldLayoutIdLst><p:txStyles><p:titleStyle/><p:bodyStyle/><p:otherStyle/></p:txStyles>"
         "</p:sldMaster>";
}

std::string layout() {
  return "<p:sldLayout xmlns:p=\"" + kP + "\" xmlns:a=\"" + kA +
         "\" type=\"blank\" preserve=\"1\"><p:cSld name=\"Blank\"><p:spTree>" + kGroupHeader +
         "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>";
}

}  // namespace

// The first page sets the slide size for the whole file, and slide scales the other pages to fit
// it. Without pages the package still gets its master, layout and theme, with an empty slide list.
base::Result<base::ByteVec, std::string> to_pptx(std::span<const Page> pages) {
  const Slide size = slide_size(pages);
  zip::ZipWriter writer;
  const auto xml = [&](std::string_view name, const std::string& text) {
    return writer.add(name, base::as_bytes(text), true);
  };
  VL_CHECK(xml("[Content_Types].xml", content_types(pages.size())));
  for (std::size_t n = 1; n <= pages.size(); ++n) {
    const Page& page = pages[n - 1];
    // Targets are relative to the folder of the part that owns the relationships, here ppt/slides,
    // hence the ../ steps.
    std::string rels = relationship("layout", "slideLayout", "../slideLayouts/slideLayout1.xml");
    for (std::size_t i = 0; i < page.images.size(); ++i) {
      const std::string name = picture_name(n, i, page.images[i]);
      VL_CHECK(writer.add("ppt/media/" + name, page.images[i].data, false));
      rels += relationship("image" + std::to_string(i), "image", "../media/" + name);
    }
    const std::string id = std::to_string(n);
    VL_CHECK(xml("ppt/slides/slide" + id + ".xml", slide(page, size)));
    VL_CHECK(xml("ppt/slides/_rels/slide" + id + ".xml.rels", relationships_part(rels)));
  }
  VL_CHECK(xml("_rels/.rels", relationships_part(relationship("rId1", "officeDocument", "ppt/presentation.xml"))));
  VL_CHECK(xml("ppt/presentation.xml", presentation(pages.size(), size)));
  // presentation refers to the ids master, slide1, slide2 and so on, so a change to one must be
  // made in both places.
  std::string rels = relationship("master", "slideMaster", "slideMasters/slideMaster1.xml") +
                     relationship("properties", "presProps", "presProps.xml");
  for (std::size_t n = 1; n <= pages.size(); ++n) {
    rels += relationship("slide" + std::to_string(n), "slide", "slides/slide" + std::to_string(n) + ".xml");
  }
  VL_CHECK(xml("ppt/_rels/presentation.xml.rels", relationships_part(rels)));
  VL_CHECK(xml("ppt/presProps.xml", "<p:presentationPr xmlns:p=\"" + kP + "\"/>"));
  VL_CHECK(xml("ppt/slideMasters/slideMaster1.xml", master()));
  // Master and layout point at each other, and only the master leads to the theme.
  VL_CHECK(xml("ppt/slideMasters/_rels/slideMaster1.xml.rels",
               relationships_part(relationship("layout", "slideLayout", "../slideLayouts/slideLayout1.xml") +
                                  relationship("theme", "theme", "../theme/theme1.xml"))));
  VL_CHECK(xml("ppt/slideLayouts/slideLayout1.xml", layout()));
  VL_CHECK(xml("ppt/slideLayouts/_rels/slideLayout1.xml.rels",
               relationships_part(relationship("master", "slideMaster", "../slideMasters/slideMaster1.xml"))));
  VL_CHECK(xml("ppt/theme/theme1.xml", theme()));
  // finish is called on the writer as an rvalue, so add new parts above this line.
  return std::move(writer).finish();
}

}  // namespace vl::office
