// The appearance of visible signatures: the content of the /AP stream for a table of
// fields (fitting, wrapping, escaping, colours, what the written font can show), and
// signed documents as viewers see them: pdfsig finds the signature valid over the whole
// file, pdftotext reads the lines inside the widget, pdftoppm draws its background, on
// upright and turned pages. And the flags of a new widget that is only locked.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "engine/document/PDDocument.h"
#include "engine/document/PDObjectUtils.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "engine/fonts/Font.h"
#include "engine/interactive/PDFormCheckBox.h"
#include "engine/interactive/PDFormComboBox.h"
#include "engine/interactive/PDFormListBox.h"
#include "engine/interactive/PDFormPushButton.h"
#include "engine/interactive/PDFormTextField.h"
#include "engine/interactive/PDSignatureField.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/kxSigner.h"
#include "tests/engine/interactive/FormTestSupport.h"

using namespace pdcore;
using annottest::Rgb;
using testsupport::RunTool;
using testsupport::TempDir;

namespace {

constexpr const char* kSigner = "Docforge Visible Signer";

// The widget dictionary of the field named AName on page APage of ADoc.
TkxPDDictionary* Widget(TkxPDDocument& ADoc, int32_t APage, const std::string& AName) {
  TkxPDFormField* field = ADoc.GetFormField(APage, AName);
  return field ? field->GetDict() : nullptr;
}

// The normal appearance stream of a widget; null without one.
TkxPDStream* NormalAppearance(TkxPDDictionary* AWidget) {
  TkxPDDictionary* ap = formtest::Dict(AWidget ? AWidget->LookUp("AP") : nullptr);
  TkxPDBaseObject* normal = ap ? ap->LookUp("N") : nullptr;
  return normal && normal->IsStream() ? static_cast<TkxPDStream*>(normal) : nullptr;
}

// The font size of the first Tf of a content; -1 without one.
int FontSizeOf(const std::string& AContent) {
  std::smatch match;
  return std::regex_search(AContent, match, std::regex(R"(/FHelv (\d+) Tf)")) ? std::stoi(match[1]) : -1;
}

size_t Count(const std::string& AText, const std::string& APart) {
  size_t count = 0;
  for (size_t at = AText.find(APart); at != std::string::npos; at = AText.find(APart, at + 1)) ++count;
  return count;
}

// A word of pdftotext -bbox: its box in top-down points of the displayed page.
struct TWord {
  std::string Text;
  double Left, Top, Right, Bottom;
};

std::vector<TWord> Words(const std::filesystem::path& APath, int APage) {
  const auto result = annottest::RunBounded({"pdftotext", "-bbox", "-f", std::to_string(APage), "-l",
                                             std::to_string(APage), APath.string(), "-"});
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  std::vector<TWord> words;
  const std::regex word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (std::sregex_iterator it(result.Output.begin(), result.Output.end(), word), end; it != end; ++it)
    words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return words;
}

}  // namespace

// ---- The content of the appearance, case by case

TEST(SignatureAppearanceTest, ContentByCase) {
  TempDir dir;
  const TkxPDColorValue white = Rgb(1, 1, 1), black = Rgb(0, 0, 0);
  struct TCase {
    const char* Name;
    double Area[4];  // top-down: left, top, right, bottom
    int32_t FontSize;  // pixels
    TkxPDColorValue Background;
    std::string Reason;
    std::string Location;
    std::string Expected;  // the whole content, or empty when only the checks below apply
    int Size;  // the Tf size expected; 0: below 9
    size_t MinLines;
    std::vector<std::string> Parts;  // in the content
  } const cases[] = {
      {"two lines in 200 x 50 at 12", {100, 100, 300, 150}, 12, white, "line 1", "line 2",
       "1 1 1 rg 0 0 200 50 re f 0 0 0 RG q BT /FHelv 9 Tf 0.0000 0.0000 0.0000 rg  1 0 0 1 0 48 Tm 0 -9 TD "
       "(line 1) Tj T* (line 2) Tj ET Q",
       9, 2, {}},
      {"an unbalanced parenthesis", {100, 100, 300, 150}, 12, white, "Approved (see note", "Lab", "", 9, 2,
       {"(Approved \\(see note) Tj T* (Lab) Tj"}},
      {"a long reason wraps and shrinks", {100, 100, 300, 150}, 12, white,
       "The undersigned approves every page of this contract, its three annexes and the price schedule, "
       "signed in two copies on the date shown below",
       "Lab",
       "", 0, 4, {"(The undersigned", "(Lab) Tj ET Q"}},
      {"a word too wide stops at the smallest size", {100, 100, 140, 120}, 12, white,
       "Supercalifragilisticexpialidocious", "", "", 3, 1, {"(Supercalifragilisticexpialidocious) Tj"}},
      {"line breaks start lines, controls are blanks", {100, 100, 300, 150}, 12, white,
       "first\r\nsecond\tthird", "", "", 9, 2, {"(first) Tj T* (second third) Tj T* ET Q"}},
      {"code-page text stays in the font's encoding", {100, 100, 300, 150}, 12, white, "Zo\xEB \x80 5",
       "", "", 9, 1, {"(Zo\xEB \x80 5) Tj"}},
      {"no background, no fill", {100, 100, 300, 150}, 12, TkxPDColorValue(), "r", "l",
       "0 0 0 RG q BT /FHelv 9 Tf 0.0000 0.0000 0.0000 rg  1 0 0 1 0 48 Tm 0 -9 TD (r) Tj T* (l) Tj ET Q", 9, 2, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = annottest::PagesDoc(dir, {"/MediaBox [0 0 612 792]"});
    TkxPDSignatureField field;
    field.SetFieldName("Sig");
    field.SetRect(TkxPDRect(c.Area[0], c.Area[1], c.Area[2], c.Area[3]));
    field.SetBackGroundColor(c.Background);
    field.SetBorderColor(black);
    field.GetFont()->SetSize(c.FontSize);
    TkxPDSignature& signature = *field.GetSignature();
    // Lines without the signer's name need no certificate; the name makes the lines.
    signature.PFXFileName = "unused.pfx";
    signature.SigDispOptions = {sdoReason, sdoLocation};
    signature.Reason = c.Reason;
    signature.Location = c.Location;
    doc->AddFormField(&field, 1);
    TkxPDStream* normal = NormalAppearance(Widget(*doc, 1, "Sig"));
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(formtest::Entry(normal->GetDict(), "BBox"),
              "[0 0 " + std::to_string(int(c.Area[2] - c.Area[0])) + " " +
                  std::to_string(int(c.Area[3] - c.Area[1])) + "]");
    EXPECT_NE(formtest::Entry(formtest::Dict(normal->GetDict()->LookUp("Resources")), "Font").find("/FHelv"),
              std::string::npos);
    const std::string content = ReadStreamData(*normal);
    if (!c.Expected.empty()) {
      EXPECT_EQ(content, c.Expected);
    }
    if (c.Size)
      EXPECT_EQ(FontSizeOf(content), c.Size) << content;
    else
      EXPECT_LT(FontSizeOf(content), 9) << content;
    EXPECT_GE(Count(content, " Tj"), c.MinLines) << content;
    for (const std::string& part : c.Parts) EXPECT_NE(content.find(part), std::string::npos) << part << "\n" << content;
  }
}

TEST(SignatureAppearanceTest, OnlyVisibleSignaturesWithLinesToShowHaveThem) {
  TempDir dir;
  auto doc = annottest::PagesDoc(dir, {"/MediaBox [0 0 612 792]"});
  const struct {
    const char* Name;
    double Area[4];
    const char* Pfx;
  } cases[] = {{"invisible", {0, 0, 0, 0}, "unused.pfx"}, {"empty", {100, 100, 300, 150}, ""}};
  for (const auto& c : cases) {
    TkxPDSignatureField field;
    field.SetFieldName(c.Name);
    field.SetRect(TkxPDRect(c.Area[0], c.Area[1], c.Area[2], c.Area[3]));
    field.SetBackGroundColor(Rgb(1, 1, 1));
    field.GetSignature()->PFXFileName = c.Pfx;
    field.GetSignature()->SigDispOptions = {sdoReason};
    doc->AddFormField(&field, 1);
  }
  EXPECT_EQ(formtest::Entry(Widget(*doc, 1, "invisible"), "AP"), "(none)");
  // A field that is not to be signed shows its background and no lines (the field
  // font's default size, 8, drawn at 6).
  TkxPDStream* empty = NormalAppearance(Widget(*doc, 1, "empty"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(ReadStreamData(*empty),
            "1 1 1 rg 0 0 200 50 re f q BT /FHelv 6 Tf 0.0000 0.0000 0.0000 rg  1 0 0 1 0 48 Tm 0 -6 TD ET Q");
}

// ---- Signed documents as viewers show them

class SignedAppearanceTest : public ::testing::Test {
protected:
  void SetUp() override {
    PD_SKIP_WITHOUT_TOOL("openssl");
    Pfx = formtest::MakePfx(Dir, kSigner, Problem);
    ASSERT_FALSE(Pfx.empty()) << Problem;
  }

  TempDir Dir;
  std::filesystem::path Pfx;
  std::string Problem;
};

TEST_F(SignedAppearanceTest, TheLinesAndBackgroundShowInsideTheWidget) {
  PD_SKIP_WITHOUT_TOOL("pdfsig");
  PD_SKIP_WITHOUT_TOOL("pdftotext");
  PD_SKIP_WITHOUT_TOOL("pdftoppm");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  const std::string longReason =
      "The undersigned approves every page of this contract, its annexes and the price schedule, signed in two "
      "copies on the date shown below";
  const struct {
    const char* Name;
    const char* Page;
    int Width, Height;  // of the displayed page
    std::string Reason;
    std::vector<std::string> Shown;  // lines pdftotext -layout finds
  } cases[] = {{"upright", "/MediaBox [0 0 612 792]", 612, 792, "Checked (twice)",
                {std::string("Digitally signed by: ") + kSigner, "Reason: Checked (twice)", "Location: Lab",
                 "Date: 20230315120000"}},
               {"turned 90", "/MediaBox [0 0 612 792] /Rotate 90", 792, 612, "Checked (twice)",
                {std::string("Digitally signed by: ") + kSigner, "Reason: Checked (twice)", "Location: Lab"}},
               {"long reason", "/MediaBox [0 0 612 792]", 612, 792, longReason,
                {"Reason: The undersigned", "Location: Lab", "Date: 20230315120000"}}};
  // Top-down on the displayed page.
  const TkxPDRect area(100, 100, 320, 160);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = annottest::PagesDoc(Dir, {c.Page});
    TkxFont font("Arial", 12, {}, 0);
    doc->AddSignature(Pfx.string(), formtest::kPfxPassword, 1, area, "Approval", c.Reason, "Lab",
                      "signer@example.invalid", 45000.5, kxAllSigDisplayOptions, Rgb(1, 1, 0.5), &font);
    const std::filesystem::path target = Dir / (std::string(c.Name) + ".pdf");
    pagetest::SaveFull(*doc, target);

    EXPECT_TRUE(pagetest::QpdfCheckClean(target));
    const auto report = RunTool({"pdfsig", target.string()});
    EXPECT_NE(report.Output.find("Signature is Valid"), std::string::npos) << report.Output;
    // The appearance is part of the signed bytes.
    EXPECT_NE(report.Output.find("Total document signed"), std::string::npos) << report.Output;
    // Viewers draw our appearance, not their own.
    EXPECT_NE(testsupport::ReadFile(target).find("/NeedAppearances false"), std::string::npos);

    const auto layout = annottest::RunBounded({"pdftotext", "-layout", target.string(), "-"});
    for (const std::string& line : c.Shown)
      EXPECT_NE(layout.Output.find(line), std::string::npos) << line << "\n" << layout.Output;
    size_t inside = 0;
    for (const TWord& word : Words(target, 1)) {
      SCOPED_TRACE(word.Text);
      EXPECT_GE(word.Left, area.GetLeft() - 0.5);
      EXPECT_LE(word.Right, area.GetRight() + 0.5);
      EXPECT_GE(word.Top, area.GetTop() - 0.5);
      EXPECT_LE(word.Bottom, area.GetBottom() + 0.5);
      ++inside;
    }
    EXPECT_GE(inside, 8u);

    const annottest::TImage page = annottest::Render(target, 1, 72, Dir);
    ASSERT_EQ(page.Width, c.Width);
    ASSERT_EQ(page.Height, c.Height);
    // The background fills the widget (its corner away from the text), and only it.
    const uint8_t* fill = page.At(315, 155);
    EXPECT_TRUE(fill[0] > 230 && fill[1] > 230 && fill[2] > 100 && fill[2] < 160)
        << int(fill[0]) << " " << int(fill[1]) << " " << int(fill[2]);
    const uint8_t* outside = page.At(330, 170);
    EXPECT_TRUE(outside[0] > 240 && outside[1] > 240 && outside[2] > 240);
    // Text is drawn at the top left of the widget, as the page shows it.
    int dark = 0;
    for (int y = 101; y < 115; ++y)
      for (int x = 101; x < 200; ++x) dark += page.At(x, y)[2] < 90;
    EXPECT_GT(dark, 30);
  }
}

// The signer's name is read from the certificate when the field is added: a certificate
// that cannot be had raises then, and the document is left as it was.
TEST_F(SignedAppearanceTest, AnUnreadableCertificateLeavesTheDocumentAlone) {
  const std::pair<std::string, std::string> certificates[] = {{Pfx.string(), "wrong"},
                                                               {(Dir / "missing.pfx").string(), formtest::kPfxPassword}};
  for (const auto& [pfx, password] : certificates) {
    SCOPED_TRACE(pfx + " " + password);
    auto doc = annottest::PagesDoc(Dir, {"/MediaBox [0 0 612 792]"});
    const uint32_t last = doc->GetLastObjectNumber();
    EXPECT_THROW(doc->AddSignature(pfx, password, 1, TkxPDRect(100, 100, 300, 150), "Approval", "r", "l", "c", 0,
                                   kxAllSigDisplayOptions, Rgb(1, 1, 1), nullptr),
                 ExSigningError);
    EXPECT_EQ(doc->GetLastObjectNumber(), last);
    EXPECT_EQ(formtest::Entry(formtest::Dict(doc->GetBaseDoc()->GetDocRoot()), "AcroForm"), "(none)");
    EXPECT_EQ(doc->GetPage(1)->GetPageDict()->LookUp("Annots"), nullptr);
    EXPECT_FALSE(doc->GetBaseDoc()->GetSignDoc());
  }
}

// ---- Flags of new widgets

// A field that is only locked has the print and locked annotation flags (/F 132) and no
// field flags beyond its kind's: locking is an annotation flag, not a field flag.
TEST(WidgetFlagsTest, ALockedFieldIsLockedAsAnAnnotationOnly) {
  TempDir dir;
  const struct {
    const char* Name;
    std::function<std::unique_ptr<TkxPDFormField>()> Make;
    int32_t KindFlags;
  } cases[] = {
      {"text", [] { return std::make_unique<TkxPDFormTextField>(); }, 0},
      {"check", [] { return std::make_unique<TkxPDFormCheckBox>(); }, 0},
      {"combo", [] { return std::make_unique<TkxPDFormComboBox>(); }, kxFfCombo},
      {"list", [] { return std::make_unique<TkxPDFormListBox>(); }, 0},
      {"push", [] { return std::make_unique<TkxPDFormPushButton>(); }, kxFfPushButton},
      {"signature", [] { return std::make_unique<TkxPDSignatureField>(); }, 0},
  };
  for (const auto& c : cases)
    for (const bool readOnly : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (readOnly ? " read-only" : ""));
      auto doc = annottest::PagesDoc(dir, {"/MediaBox [0 0 612 792]"});
      std::unique_ptr<TkxPDFormField> field = c.Make();
      field->SetFieldName(c.Name);
      field->SetRect(TkxPDRect(100, 100, 200, 120));
      field->SetFlags({afLocked});
      if (readOnly) field->SetIsReadOnly(true);
      doc->AddFormField(field.get(), 1);
      TkxPDDictionary* widget = Widget(*doc, 1, c.Name);
      EXPECT_EQ(formtest::Entry(widget, "F"), "132");
      EXPECT_EQ(formtest::Entry(widget, "Ff"), std::to_string(c.KindFlags | (readOnly ? kxFfReadOnly : 0)));
    }
}
