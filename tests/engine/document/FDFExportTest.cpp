// FDF export of form-field values: the file's layout, its strings and names, the source
// file's name and identifiers, replacing an existing file, and a round trip through
// pdftk's fill_form into the source, read back with qpdf and pypdf.
#include <gtest/gtest.h>

#include "engine/document/PDDocument.h"
#include "engine/document/PDFDFDocument.h"
#include "engine/interactive/PDFormField.h"
#include "engine/objects/PDBaseExceptions.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/interactive/FormTestSupport.h"

using namespace pdcore;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

// A text field Name (John), a check box Agree (Yes), a radio group whose state name
// needs escapes, a multi-widget text field, a push button and a field below another.
std::string FormPdf(const std::string& AHeader = "%PDF-1.4") {
  // Objects are numbered by their place in this list, so an entry added in the middle shifts the
  // references to those after it. Objects 4, 5, 6 and 10 are field and widget in one; 7 is a field
  // whose widgets are 8 and 9, and 11 is a bare parent whose child 12 holds the value.
  std::string pdf = pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R 6 0 R 7 0 R 10 0 R 11 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R 5 0 R 6 0 R 8 0 R 9 0 R 10 0 R 12 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /V (John) /Rect [10 10 90 30] /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (Agree) /V /Yes /AS /Yes /Rect [10 40 30 60] /P 3 0 R "
      "/AP << /N << /Yes 13 0 R /Off 13 0 R >> >> >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 49152 /T (Pick) /V /a#20b#23c /Rect [10 70 30 90] /P 3 0 R >>",
      "<< /FT /Tx /T (Notes) /V <FEFF00E9007400E9> /Kids [8 0 R 9 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /Rect [10 100 90 120] /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Widget /Parent 7 0 R /Rect [10 130 90 150] /P 3 0 R >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (Go) /Rect [100 10 150 30] /P 3 0 R >>",
      "<< /T (Address) /Kids [12 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Tx /T (City) /Parent 11 0 R /V (Bern) /Rect [10 160 90 180] /P 3 0 R >>",
      "<< /Length 0 >>\nstream\n\nendstream",
  });
  // The header passed in must be eight bytes long, like the one it replaces: another length would
  // shift the byte offsets of the objects behind it.
  pdf.replace(0, 8, AHeader);
  // An identifier, so that the export carries one.
  const size_t trailer = pdf.rfind("/Root 1 0 R");
  // The trailer follows the objects, so text added here moves none of them. If the search had
  // found no match, insert would throw std::out_of_range.
  pdf.insert(trailer, "/ID [<0A0B0C> <0D0E0F>] ");
  return pdf;
}

TEST(FDFExportTest, TheFileHoldsEachFieldOnceWithItsValue) {
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "form.pdf", FormPdf());
  ASSERT_TRUE(doc->ExportToFDF((dir / "form.fdf").string()));
  const std::string fdf = ReadFile(dir / "form.fdf");
  EXPECT_EQ(fdf.substr(0, 10), "%FDF-1.2\r\n");
  EXPECT_EQ(fdf.substr(fdf.size() - 5), "%%EOF") << "no line end after it";
  EXPECT_NE(fdf.find("1 0 obj\r\n<</FDF <</Fields ["), std::string::npos) << fdf;
  EXPECT_NE(fdf.find("<</T (Name) /V (John) >>"), std::string::npos) << fdf;
  EXPECT_NE(fdf.find("<</T (Agree) /V /Yes >>"), std::string::npos);
  // A name keeps its escapes; text that is not plain ASCII is UTF-16 with its mark.
  EXPECT_NE(fdf.find("<</T (Pick) /V /a#20b#23c >>"), std::string::npos);
  EXPECT_NE(fdf.find("<</T (Notes) /V <FEFF00E9007400E9> >>"), std::string::npos);
  // The first and the last match coincide only when the text occurs once; the check above has
  // already ruled out that it is absent.
  EXPECT_EQ(fdf.find("(Notes)"), fdf.rfind("(Notes)")) << "a field with two widgets is one field";
  // Object 11 gives Address and its child 12 gives City; the export joins the partial names with a
  // period.
  EXPECT_NE(fdf.find("<</T (Address.City) /V (Bern) >>"), std::string::npos) << "the full name";
  EXPECT_EQ(fdf.find("(Go)"), std::string::npos) << "push buttons have no value";
  // The version comes from the %PDF-1.4 header. The export lies in the same directory as its
  // source, so the bare file name is enough here.
  EXPECT_NE(fdf.find("/Version (1.4) /F (form.pdf) /UF (form.pdf) >> >>\r\nendobj\r\n"), std::string::npos);
  EXPECT_NE(fdf.find("trailer\r\n<</Root 1 0 R /ID [ <0A0B0C> <0D0E0F> ] >>\r\n%%EOF"), std::string::npos) << fdf;
}

TEST(FDFExportTest, SourceNameAndVersion) {
  TempDir dir;
  // The directory has to exist before the export, which fails with an exception when it cannot
  // create its file.
  std::filesystem::create_directory(dir / "other");
  auto doc = pagetest::LoadText(dir, "old.pdf", FormPdf("%PDF-1.1"));
  doc->ExportToFDF((dir / "other" / "a.fdf").string());
  const std::string fdf = ReadFile(dir / "other" / "a.fdf");
  // With the export in another directory than the source, /F carries the whole path instead of the
  // bare name, and a 1.1 header leaves /Version empty.
  EXPECT_NE(fdf.find("/Version () /F (" + (dir / "old.pdf").string() + ")"), std::string::npos) << fdf;

  // Loaded from a stream: no file name.
  const std::string bytes = FormPdf();
  rtl::TMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing leaves the position at the end of the stream, so it is set back for the load to start
  // at the header.
  stream.SetPosition(0);
  // Declared after the stream it loads from, so the document is destroyed first and its source
  // outlives it.
  TkxPDDocument fromStream;
  fromStream.LoadDocument(&stream, false, false);
  rtl::TMemoryStream out;
  // The exporter is a temporary that is gone at the end of this statement, before the bytes in out
  // are read.
  ASSERT_TRUE(TkxPDFDFDocument(&fromStream, &out, false).ExportToFDFDocument());
  const std::string text(out.Bytes().begin(), out.Bytes().end());
  EXPECT_NE(text.find("/F () /UF ()"), std::string::npos) << text;
}

// The export writes a temporary file that replaces the target only when complete.
TEST(FDFExportTest, AnExistingFileIsReplacedWhole) {
  TempDir dir;
  auto doc = pagetest::LoadText(dir, "form.pdf", FormPdf());
  const std::filesystem::path target = dir / "form.fdf";
  // The old content is far longer than the export, so bytes written over it in place would leave a
  // tail of x behind.
  testsupport::WriteFile(target, std::string(100000, 'x'));
  doc->ExportToFDF(target.string());
  const std::string fdf = ReadFile(target);
  // Looks for a run of eleven x, since a single one could belong to a path or a value.
  EXPECT_EQ(fdf.find('x' + std::string(10, 'x')), std::string::npos);
  EXPECT_EQ(fdf.substr(fdf.size() - 5), "%%EOF");
  size_t files = 0;
  // Each regular file adds one: form.pdf and form.fdf make two, and a leftover temporary file
  // would make three.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 2u) << "no temporary file stays";
  EXPECT_THROW(doc->ExportToFDF((dir / "missing" / "form.fdf").string()), PDBaseExceptions::ExFileCreateError);
}

TEST(FDFExportTest, AnEncryptedSourceGivesReadableValues) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  TempDir dir;
  testsupport::WriteFile(dir / "plain.pdf", FormPdf());
  ASSERT_EQ(testsupport::RunTool({"qpdf", "--encrypt", "user", "owner", "128", "--use-aes=y", "--",
                                  (dir / "plain.pdf").string(), (dir / "locked.pdf").string()})
                .ExitCode,
            0);
  TkxPDDocument doc;
  // The password is set before the load, which needs it to open the encrypted file.
  doc.Password = "user";
  doc.LoadDocument((dir / "locked.pdf").string(), false);
  doc.ExportToFDF((dir / "locked.fdf").string());
  const std::string fdf = ReadFile(dir / "locked.fdf");
  EXPECT_NE(fdf.find("<</T (Name) /V (John) >>"), std::string::npos) << fdf;
  // The values are written decrypted, so the export must not carry over the source's encryption
  // entry.
  EXPECT_EQ(fdf.find("/Encrypt"), std::string::npos);
}

// The values an FDF carries fill the same form through pdftk: what qpdf and pypdf then
// read is what was set in the engine.
TEST(FDFExportTest, PdftkFillsTheSourceWithTheExportedValues) {
  PD_SKIP_WITHOUT_TOOL("pdftk");
  PD_SKIP_WITHOUT_TOOL("qpdf");
  PD_SKIP_WITHOUT_TOOL(annottest::kPython);
  TempDir dir;
  const std::filesystem::path source = formtest::IndependentForm(dir, false);
  auto doc = pagetest::Load(source);
  // Value is the UTF-16 text given to the engine and Read the same text in the narrow form the
  // readers return. The first value has characters outside ASCII, so it takes the export's UTF-16
  // path.
  const struct {
    const char* Name;
    std::u16string Value;
    const char* Read;  // as pypdf reads it back
  } values[] = {{"name", u"Zo\u00EB \u20AC", "Zo\u00EB \u20AC"}, {"agree", u"Yes", "Yes"}, {"color", u"blue", "blue"},
                {"fruit", u"Banana", "Banana"}, {"size", u"L", "L"}, {"notes", u"second", "second"}};
  for (const auto& v : values) {
    TkxPDFormField* field = nullptr;
    // The lookup works page by page, so the loop goes on until some page has a widget of the
    // field; page numbers start at 1.
    for (int32_t page = 1; page <= doc->GetPageCount() && !field; ++page) field = doc->GetFormField(page, v.Name);
    ASSERT_NE(field, nullptr) << v.Name;
    field->SetValue(v.Value);
  }
  const std::filesystem::path fdf = dir / "values.fdf";
  doc->ExportToFDF(fdf.string());
  const std::filesystem::path filled = dir / "filled.pdf";
  // pdftk gets the untouched source, as the engine's document is never saved. The new values can
  // reach the filled file only through the FDF.
  const auto run = testsupport::RunTool({"pdftk", source.string(), "fill_form", fdf.string(), "output", filled.string()});
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  const formtest::TOracleForm form = formtest::ReadForm(filled);
  for (const auto& v : values) EXPECT_EQ(form.Pypdf.at(v.Name), v.Read) << v.Name << "\n" << form.Output;
  // Index 2 is the third widget of the radio group: its state must follow the value, not just the
  // field's own entry.
  EXPECT_EQ(form.Qpdf.at("color")[2].State, "/blue");
  // qpdf's JSON marks a text string with the prefix u:, which is not part of the value.
  EXPECT_EQ(form.Qpdf.at("name")[0].Value, std::string("u:Zo\u00EB \u20AC"));
}

// A button without a value is off: /V /Off, never an empty name, which pdftk reads back.
TEST(FDFExportTest, AButtonWithoutAValueIsOff) {
  PD_SKIP_WITHOUT_TOOL("pdftk");
  TempDir dir;
  // Neither button has /V or /AS, so the export has no state to copy from the file.
  const std::string pdf = pagetest::BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R] >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R 5 0 R] >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /T (Maybe) /Rect [10 40 30 60] /P 3 0 R "
      "/AP << /N << /Yes 6 0 R /Off 6 0 R >> >> >>",
      "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 49152 /T (Pick) /Rect [40 40 60 60] /P 3 0 R "
      "/AP << /N << /a 6 0 R /Off 6 0 R >> >> >>",
      "<< /Length 0 >>\nstream\n\nendstream",
  });
  auto doc = pagetest::LoadText(dir, "buttons.pdf", pdf);
  const std::filesystem::path fdf = dir / "buttons.fdf";
  ASSERT_TRUE(doc->ExportToFDF(fdf.string()));
  const std::string text = ReadFile(fdf);
  EXPECT_NE(text.find("<</T (Maybe) /V /Off >>"), std::string::npos) << text;
  EXPECT_NE(text.find("<</T (Pick) /V /Off >>"), std::string::npos) << text;
  // The first name written as a value must be /Off: an empty name or another state ahead of it
  // would make the first search stop earlier than the second.
  EXPECT_EQ(text.find("/V /"), text.find("/V /Off")) << text;
  const std::filesystem::path filled = dir / "filled.pdf";
  const auto run =
      testsupport::RunTool({"pdftk", (dir / "buttons.pdf").string(), "fill_form", fdf.string(), "output", filled.string()});
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_TRUE(std::filesystem::exists(filled));
}

}  // namespace
