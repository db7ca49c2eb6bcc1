#pragma once
// Texts and file names of the form-filling demo.
#include <array>

namespace formsdemo::resstrs {

inline constexpr const char* SApplicationTitle = "Folioworks Form Fill Demo";
inline constexpr const char* SFormCaption = "Folioworks FormFilling Demo";
inline constexpr const char* SSourcePDF = "Source PDF:";
inline constexpr const char* SOpenSourcePDF = "Open Source PDF In Viewer";
inline constexpr const char* SLoadFormFields = "Load Form Fields";
inline constexpr const char* SFillFormFields = "Fill Form Fields";
inline constexpr std::array<const char*, 6> SGridHeaders = {"Field#",         "Field Name",    "Field Type",
                                                            "Allowed Values", "Current Value", "Read Only?"};
// Indexed by the field kind.
inline constexpr std::array<const char*, 6> SFieldKinds = {"Button",    "Radio",  "CheckBox",
                                                           "TextField", "Choice", "Signature"};
inline constexpr const char* STrue = "True";
inline constexpr const char* SFalse = "False";
inline constexpr const char* SCannotLoad = "The sample document %s could not be loaded.";

// The sample form lies beside the program (the build copies it there, and so does the
// installation) or in this folder of the source tree; the filled copy goes to the
// current folder.
inline constexpr const char* cSampleFolder = "samples/forms";
inline constexpr const char* cSampleFileName = "PDFForm.pdf";
inline constexpr const char* cOutputFileName = "FilledForm.pdf";

// The values "Fill Form Fields" writes.
inline constexpr const char* cSampleName = "Jane Example";
inline constexpr const char* cSampleCompany = "Example Widgets Ltd.";
inline constexpr const char* cSampleEmail = "jane.example@example.com";
inline constexpr const char* cSampleGender = "Male";
inline constexpr const char* cSampleCountry = "India";
inline constexpr const char* cSampleDepartment = "Customer Service/Support";
inline constexpr const char* cSampleSubscribe = "Yes";

}  // namespace formsdemo::resstrs
