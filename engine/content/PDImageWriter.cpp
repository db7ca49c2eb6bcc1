// The content writer's images: bitmaps placed on a page as image XObjects or inline
// images, stored as 8-bit RGB samples or as CCITT fax data.
#include <cmath>
#include <numbers>

#include "engine/content/PDContentStream.h"
#include "engine/content/PDFaxEncoder.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDResource.h"
#include "engine/objects/PDArray.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDName.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/kxMethods.h"
#include "platform/image/BmpReader.h"

namespace pdcore {

namespace {

std::string Fixed3(double AValue) { return FloatToStrFLocale(AValue, rtl::ffFixed, 15, 3); }

// The CCITT K of each storage kind (0 for RGB, which has none).
constexpr int32_t kImageK[] = {0, 0, -1};

// How one image's data is stored: enough to write its dictionary either way.
struct TImageData {
  std::string Bytes;
  int32_t Width = 0, Height = 0;
  bool Fax = false;
  int32_t K = 0;
};

TImageData MakeImageData(rtl::TStream& AStream, TkxImageOutFormat AOutFormat) {
  const image::TBitmap bitmap = image::ReadBmp(AStream);
  TImageData data;
  data.Width = bitmap.Width;
  data.Height = bitmap.Height;
  data.Fax = AOutFormat != iofBMP;
  data.K = kImageK[AOutFormat];
  data.Bytes = data.Fax ? TkxPDContentStream::GetBitmapAsCCITTStream(bitmap, AOutFormat)
                        : TkxPDContentStream::GetPDFBitmapStream(bitmap);
  return data;
}

std::string InlineDictionary(const TImageData& AData) {
  std::string text = "BI\r\n/W " + IntegerToString(AData.Width) + "\r\n/H " + IntegerToString(AData.Height) + "\r\n";
  if (AData.Fax)
    text += "/CS /G\r\n/BPC 1\r\n/F /CCF\r\n/DP << /K " + IntegerToString(AData.K) + " /Columns " +
            IntegerToString(AData.Width) + " /Rows " + IntegerToString(AData.Height) + " >>\r\n";
  else
    text += "/CS /RGB\r\n/BPC 8\r\n";
  // Exactly one white-space byte separates ID from the data.
  return text + "ID ";
}

}  // namespace

std::string TkxPDContentStream::GetPDFBitmapStream(const image::TBitmap& ABitmap) {
  return std::string(ABitmap.Rgb.begin(), ABitmap.Rgb.end());
}

std::string TkxPDContentStream::GetBitmapAsCCITTStream(const image::TBitmap& ABitmap, TkxImageOutFormat AFormat) {
  const std::vector<uint8_t> pixels = image::ToMonochrome(ABitmap);
  return EncodeFax(pixels.data(), ABitmap.Width, ABitmap.Height,
                   AFormat == iofCCITT3 ? TkxFaxCoding::Group3OneDim : TkxFaxCoding::Group4);
}

void TkxPDContentStream::InsertImage(double AX, double AY, rtl::TStream* AStream, TkxOutFormat /*AImageFormat*/,
                                     bool AInLine, double AWidth, double AHeight, int32_t AAngle,
                                     TkxImageOutFormat AOutFormat) {
  auto* page = dynamic_cast<TkxPDPage*>(FParentElement);
  TkxPDBaseDoc* doc = PageBaseDoc(FParentDoc);
  if (!page || !doc || !AStream) return;
  // Whatever the data claims to be, it is read as a bitmap: anything else raises here,
  // before a byte is written.
  const TImageData data = MakeImageData(*AStream, AOutFormat);

  // Placement: on a turned page the saved state first turns to the page as shown, and
  // the image is placed in its coordinates; all of it ends with the image's Q.
  double x = AX, y = AY;
  std::string text = "q\r\n";
  if (PageRotation() != 0) {
    double ox = 0, oy = 0;
    PageToUser(ox, oy);
    text += RotationPrefix(ox, oy);
  } else {
    TranslateXY(x, y);
  }
  text += "0 g 0 G\r\n";
  const double w = std::fabs(AWidth), h = std::fabs(AHeight);
  const int32_t angle = AAngle % 360;
  if (angle != 0) {
    const double a = angle * std::numbers::pi / 180.0;
    // Turned about the upper-left corner.
    text += "1 0 0 1 " + Fixed3(x + h * std::sin(a)) + " " + Fixed3(y - h * std::cos(a)) + " cm\r\n";
    text += Fixed3(std::cos(a)) + " " + Fixed3(std::sin(a)) + " " + Fixed3(-std::sin(a)) + " " + Fixed3(std::cos(a)) +
            " 0 0 cm\r\n";
    text += Fixed3(w) + " 0.000 0.000 " + Fixed3(h) + " 0 0 cm\r\n";
  } else {
    text += Fixed3(w) + " 0.000 0.000 " + Fixed3(h) + " " + Fixed3(x) + " " + Fixed3(y - h) + " cm\r\n";
  }

  if (AInLine) {
    WriteText(text + InlineDictionary(data));
    WriteText(data.Bytes);
    WriteText("\r\nEI\r\nQ\r\n");
    return;
  }
  TkxPDResource* resources = page->GetOrCreateResource();
  if (!resources) return;
  const std::string name = resources->GetResourceName(resXObject);
  std::unique_ptr<TkxPDStream> stream = MakeDataStream(doc, 0, data.Bytes);
  TkxPDDictionary* dict = stream->GetDict();
  dict->Add("Type", std::make_unique<TkxPDName>("XObject"));
  dict->Add("Subtype", std::make_unique<TkxPDName>("Image"));
  dict->Add("Name", std::make_unique<TkxPDName>(name));
  dict->Add("Width", std::make_unique<TkxPDInteger>(data.Width));
  dict->Add("Height", std::make_unique<TkxPDInteger>(data.Height));
  dict->Add("ColorSpace", std::make_unique<TkxPDName>(data.Fax ? "DeviceGray" : "DeviceRGB"));
  dict->Add("BitsPerComponent", std::make_unique<TkxPDInteger>(data.Fax ? 1 : 8));
  if (data.Fax) {
    dict->Add("Filter", std::make_unique<TkxPDName>("CCITTFaxDecode"));
    auto parms = std::make_unique<TkxPDDictionary>(doc);
    parms->Add("K", std::make_unique<TkxPDInteger>(data.K));
    parms->Add("Columns", std::make_unique<TkxPDInteger>(data.Width));
    parms->Add("Rows", std::make_unique<TkxPDInteger>(data.Height));
    dict->Add("DecodeParms", std::move(parms));
  }
  TkxPDBaseObject* object = AddNewObject(*doc, std::move(stream));
  page->AddResource(resXObject, name, object);
  WriteText(text + "/" + TkxPDName::GetEncodedName(name) + " Do\r\nQ\r\n");
}

}  // namespace pdcore
