/*
 * Keeps the library's messages and captions as compile-time constants and ties most of them to
 * 16-bit identifiers. Code that needs a text either names its constant directly, as the object
 * store does when it raises an error, or passes an identifier to LoadResString, which searches
 * ResStringTable. The table refers to the constants, so one with an identifier has to be declared
 * above it. The filter and conversion texts and those after the look-up have no identifier and can
 * be reached by name only. Nothing changes at run time, so no set-up and no order of calls is
 * needed.
 */
#pragma once
// Every message, progress text and dialog caption of the legacy generation, each
// with its fixed identifier in the program's string table so that a translation can
// replace it (LoadResString). Format placeholders ("%s", "%d") are filled by the
// raising code through rtl::FormatMessage.
#include <cstdint>
#include <string_view>

namespace legacy::resstrs {

// One row of ResStringTable. It is a plain aggregate, so the table can be built by the compiler
// and read inside constant expressions.
struct TkxResString {
  // The identifiers in use run from 65088 to 65262, close to the 16-bit limit of 65535. A larger
  // number in the table would be a narrowing conversion and would not compile.
  uint16_t Id;
  // Points to a string literal, which lives as long as the program. The row does not own it and
  // nobody may free it.
  const char* Text;
};

// --- Component base and streams ---
inline constexpr const char* SInvalidUniqueID = "Invalid unique ID (%d)";
// Has no placeholder, so it can be given to an exception as it stands. A text with "%s" or "%d"
// has to be formatted first, or the reader sees the placeholder itself.
inline constexpr const char* SInvalidNullStream = "Invalid Stream! Cannot create with null stream";
inline constexpr const char* SWriteOnlyCannotRead = "A write-only filter cannot read";
// TkxPDFObjectStore::GetItem raises this with the rejected index, which it converts to decimal
// text before formatting. Index -1 gives "List index out of bounds (-1)". Changing the number of
// placeholders means changing that call too.
inline constexpr const char* SListIndexOutOfBounds = "List index out of bounds (%d)";

// --- Errors ---
inline constexpr const char* SFileNotFound = "File Not Found";
// The quotes belong to the text and show where the rejected value begins and ends, so an empty
// value still appears as ''.
inline constexpr const char* SInvalidIntegerValue = "'%s' is not a valid integer value";
inline constexpr const char* STrailerError = "Error reading PDF trailer";
// The four reading errors for string, array, name and dictionary each take one text argument,
// while the one for streams takes none. Swapping one constant for another therefore also affects
// the arguments.
inline constexpr const char* SStringReadError = "Error reading PDF string (%s)";
inline constexpr const char* SArrayReadError = "Error reading PDF array (%s)";
inline constexpr const char* SNameReadError = "Error reading PDF name string (%s)";
inline constexpr const char* SDictionaryReadError = "Error reading PDF dictionary (%s)";
inline constexpr const char* SStreamReadError = "Error reading PDF stream";
// Carries no number. SInvalidObjectNumberInPDF, further down, is the variant that reports which
// number was met, but it has no identifier.
inline constexpr const char* SInvalidObjectNo = "Invalid object number";
inline constexpr const char* SEndStreamError = "Expected PDF endstream";
inline constexpr const char* SBooleanError = "Expected boolean (%s) object";
// TkxPDFObjectStore::Add raises this unformatted when it is handed an empty pointer, besides any
// use while parsing.
inline constexpr const char* SNullObjectError = "Expected PDF null object";
inline constexpr const char* SOffsetError = "Error reading document. Unable to read offset";
inline constexpr const char* SInvalidHeader = "Invalid PDF Header (%s)";
// The identifiers rise by one from text to text but jump at multiples of 16: SInvalidHeader just
// above has 65247, and this one continues at 65216, 31 lower. The next jump goes from 65231 to
// 65200. Never work out an identifier by counting constants; read it from the table.
inline constexpr const char* SUnsupportedVersion = "Unsupported PDF Version (%s)";
inline constexpr const char* SInvalidPermission = "Invalid permission in encryption dictionary";
// ResolveKind and ResolveArray in the object store pass this straight to EUnexpectedObjectError. A
// placeholder added here would stay unfilled there.
inline constexpr const char* SUnexpectedObject = "Unexpected PDF object encountered";
inline constexpr const char* SUnsupportedImage = "Unsupported image format (%s)";
// Takes the filter's name as its argument; SUnsupportedFilter below is the form for places that
// have no name to show. They are separate entries, 65220 and 65221, so a translation needs both.
inline constexpr const char* SUnsupportedFilterName = "Unsupported filter (%s)";
inline constexpr const char* SUnsupportedFilter = "Unsupported filter";
inline constexpr const char* SUnexpectedFilterObject = "Unexpected filter object, found (%s)";
inline constexpr const char* SUnexpectedContentObject = "Unexpected content object for page %d";
inline constexpr const char* SFieldDoesNotExist = "Field (%s) does not exist";
// The counterpart of SFieldDoesNotExist for a look-up by position: that one takes text, this one a
// whole number.
inline constexpr const char* SFieldIndexDoesNotExist = "Field corresponding to index (%d) does not exist.";
inline constexpr const char* SErrorInsertingPageResource = "Error inserting page resource";
inline constexpr const char* SInvalidPageNumber = "Invalid page number (%d)";
// Takes the range as text, because a range may hold commas and dashes as in SDlgPageRangeHint;
// SInvalidPageNumber just above takes a single number.
inline constexpr const char* SInvalidPageRange = "Invalid page range (%s)";
inline constexpr const char* SAppearanceStreamError = "Error obtaining appearance stream";
inline constexpr const char* SInvalidChoiceValue = "Invalid value for choice field";
inline constexpr const char* SInvalidRadioValue = "Invalid value for radio field";
inline constexpr const char* SInvalidCheckboxValue = "Invalid value for checkbox field";
inline constexpr const char* SUnexpectedError = "Unexpected Error";
inline constexpr const char* SUnsupportedFont = "Unsupported Font (%s)";
inline constexpr const char* SXRefTableError = "Error reading cross-referenece table";
inline constexpr const char* SFileCorrupted = "File is corrupted";
// A general text without the offending index. SListIndexOutOfBounds is the one that reports it.
inline constexpr const char* SIndexOutOfBounds = "Index Out Of Bounds!";
inline constexpr const char* SFieldValueError = "Unexpected error while setting form field value";
inline constexpr const char* SNoFormFields = "Document does not contain any form fields";
inline constexpr const char* SOutlineDestPageExpected = "Expected Page Indirect Reference in Outline Destination!";

// --- Progress and status ---
inline constexpr const char* SSaveComplete = "Save Complete";
// The argument is put at the end without quotes, so a name with spaces runs on to the end of the
// line.
inline constexpr const char* SSavingFile = "Saving File %s";
// The page count follows the equals sign: 12 pages give "Document read complete. Pages read = 12".
inline constexpr const char* SDocumentReadComplete = "Document read complete. Pages read = %d";
inline constexpr const char* SAcroFormsProcessed = "AcroForms Processed";
inline constexpr const char* STraversingPages = "Traversing Pages...";
inline constexpr const char* SProcessingAnnotations = "Processing Annotations...";
inline constexpr const char* SProcessingNameTree = "Processing Name Tree...";
// The identifiers jump here too, from 65215 for SProcessingNameTree to 65184 for this text.
inline constexpr const char* SReadingOutlines = "Reading Outlines...";
inline constexpr const char* SProcessingDestinations = "Processing Destinations";
inline constexpr const char* SReadingXRefTable = "Reading Cross-Reference Table";
// Separate from SReadingXRefTable because a PDF may store its cross-references as a classic table
// or as a stream. The records for the two are likewise separate: TkxXRefItem and TkxXRefStmItem.
inline constexpr const char* SReadingXRefStreamTable = "Reading Cross-Reference Stream Table";
inline constexpr const char* SWritingXRefTable = "Writing Cross-Reference Table";
inline constexpr const char* SWritingPages = "Writing Pages";
inline constexpr const char* SBuildingOutlines = "Building Outlines...";
inline constexpr const char* SBuildingObjects = "Building Objects...";

// --- Page layouts and page modes ---
inline constexpr const char* SSinglePage = "Single Page";
// The first four texts of this group are page layouts, 65192 to 65195, and the four from
// SUseOutlines on are page modes, 65196 to 65199. These are captions with spaces, not the names a
// PDF file stores.
inline constexpr const char* SOneColumn = "One Column";
inline constexpr const char* STwoColumnLeft = "Two Column Left";
inline constexpr const char* STwoColumnRight = "Two Column Right";
inline constexpr const char* SUseOutlines = "Use Outlines";
inline constexpr const char* SUseThumbs = "Use Thumbs";
inline constexpr const char* SFullScreen = "Full Screen";
inline constexpr const char* SUseAttachments = "Use Attachments";

// --- Transition effects (effects 1 to 16) ---
inline constexpr const char* SSplitHorizontalInward = "Split Horizontal Inward";
inline constexpr const char* SSplitHorizontalOutward = "Split Horizontal Outward";
inline constexpr const char* SSplitVerticalInward = "Split Vertical Inward";
inline constexpr const char* SSplitVerticalOutward = "Split Vertical Outward";
inline constexpr const char* SBlindsHorizontal = "Blinds Horizontal";
inline constexpr const char* SBlindsVertical = "Blinds Vertical";
inline constexpr const char* SBoxInward = "Box Inward";
inline constexpr const char* SBoxOutward = "Box Outward";
inline constexpr const char* SWipeLeftToRight = "Wipe Left To Right";
inline constexpr const char* SWipeBottomToTop = "Wipe Bottom To Top";
inline constexpr const char* SWipeRightToLeft = "Wipe Right To Left";
inline constexpr const char* SWipeTopToBottom = "Wipe Top To Bottom";
inline constexpr const char* SDissolve = "Dissolve";
inline constexpr const char* SGlitterLeftToRight = "Glitter Left To Right";
inline constexpr const char* SGlitterTopToBottom = "Glitter Top To Bottom";
// The last effect, 16, at 65183. The next number, 65184, already belongs to SReadingOutlines, so
// the run cannot grow upwards.
inline constexpr const char* SGlitterTopLeftToBottomRight = "Glitter Top-Left To Bottom-Right";

// --- Compression ---
inline constexpr const char* SCompressionNone = "None";
inline constexpr const char* SCompressionFastest = "Fastest";
inline constexpr const char* SCompressionNormal = "Normal";
inline constexpr const char* SCompressionMaximum = "Maximum";
inline constexpr const char* SCompressionFlate = "Flate";
inline constexpr const char* SCompressionRunlength = "Runlength";

// --- Viewer preferences ---
inline constexpr const char* SHideToolbars = "Hide Toolbars";
inline constexpr const char* SHideMenuBar = "Hide Menu Bar";
inline constexpr const char* SHideWindowUI = "Hide Window UI";
inline constexpr const char* SFitWindow = "Fit Window";
inline constexpr const char* SCenterWindow = "Center Window";
inline constexpr const char* SDisplayDocumentTitle = "Display Document Title";

// --- Permissions and encryption ---
inline constexpr const char* SPermPrint = "Print";
inline constexpr const char* SPermModify = "Modify";
inline constexpr const char* SPermCopy = "Copy";
inline constexpr const char* SPermAnnotation = "Annotation";
inline constexpr const char* SPermFormFill = "Form Fill";
inline constexpr const char* SPermAccessibility = "Accessebility";
inline constexpr const char* SPermDocumentAssembly = "Document Assembly";
inline constexpr const char* SPermHighResPrinting = "High Resolution Printing";
// A caption for a key of 40 bits, that is 5 bytes; the next one stands for 128 bits, or 16 bytes.
// Code should compare the setting itself and not these texts, since a translation may change them.
inline constexpr const char* SLevel40Bit = "40 Bit";
inline constexpr const char* SLevel128Bit = "128 Bit";

// --- Settings dialog messages and captions ---
inline constexpr const char* SPasswordsDoNotMatch = "The %s Passwords do not match.\r\nPlease re-enter.";
// Has identifier 65143. SUserCannotChangeEncryption below is a similar sentence without an
// identifier, so LoadResString finds only this one.
inline constexpr const char* SOnlyOwnerCanChangeEncryption = "Only the owner can change the encryption settings";
inline constexpr const char* SDlgCaption = "Document Settings and Preferences";
inline constexpr const char* SDlgOK = "OK";
inline constexpr const char* SDlgCancel = "Cancel";
inline constexpr const char* SDlgGeneral = "General";
inline constexpr const char* SDlgOpenAfterSave = "Open After Save";
inline constexpr const char* SDlgDocumentInformation = "Document Information";
inline constexpr const char* SDlgCreator = "Creator:";
// The space after the colon is part of the text, unlike in the captions around it. Code that
// compares or joins captions has to allow for it. The identifiers jump after this entry, from
// 65151 to 65120.
inline constexpr const char* SDlgProducer = "Producer: ";
inline constexpr const char* SDlgPDFVersion = "PDF Version:";
inline constexpr const char* SDlgNoOfPages = "No. of Pages:";
inline constexpr const char* SDlgTitle = "Title:";
// SDlgMailSubject has the same wording but its own identifier, 65119 against 65123 here. The
// document's subject and the mail's subject can so be translated differently.
inline constexpr const char* SDlgSubject = "Subject:";
inline constexpr const char* SDlgAuthor = "Author:";
inline constexpr const char* SDlgKeywords = "Keywords:";
inline constexpr const char* SDlgSecurity = "Security";
inline constexpr const char* SDlgUserPermissions = "User Permissions";
// Ends in a space that belongs to the text, so an exact comparison without it fails.
inline constexpr const char* SDlgEncryptDocument = "Encrypt Document ";
inline constexpr const char* SDlgView = "View";
inline constexpr const char* SDlgPageLayout = "Page Layout";
inline constexpr const char* SDlgPageMode = "Page Mode";
inline constexpr const char* SDlgPresentationMode = "Presentation Mode";
inline constexpr const char* SDlgTransitionEffect = "Page Transition Effect:";
inline constexpr const char* SDlgSecs = "Secs";
inline constexpr const char* SDlgTransitionDuration = "Page Transition Duration:";
inline constexpr const char* SDlgPresentationPageRange = "Presentation Page range";
// In the example, "1,3,5-12" names pages 1 and 3 and the pages from 5 to 12, ten pages in all. The
// hint promises this syntax to the user, so it has to change together with whatever reads the
// range.
inline constexpr const char* SDlgPageRangeHint =
    "Enter page numbers and/or page ranges separated by commas. For example, 1,3,5-12";
inline constexpr const char* SDlgAllPages = "All Pages";
inline constexpr const char* SDlgPages = "Pages:";
inline constexpr const char* SDlgViewerPreferences = "Viewer Preferences";
inline constexpr const char* SDlgEmail = "Email";
inline constexpr const char* SDlgEmailAfterSave = "Email After Save";
inline constexpr const char* SDlgHost = "Host:";
inline constexpr const char* SDlgUserID = "UserID:";
inline constexpr const char* SDlgPassword = "Password:";
inline constexpr const char* SDlgTo = "To:";
inline constexpr const char* SDlgCC = "CC:";
inline constexpr const char* SDlgBCC = "BCC:";
inline constexpr const char* SDlgFrom = "From:";
inline constexpr const char* SDlgMessage = "Message:";
inline constexpr const char* SDlgMailSubject = "Subject:";
// The last group of identifiers starts here at 65088 and ends with SDlgConfirmUserPassword at
// 65095.
inline constexpr const char* SDlgCompress = "Compress";
inline constexpr const char* SDlgCompressionType = "Compression Type";
inline constexpr const char* SDlgCompressionLevel = "Compression Level";
inline constexpr const char* SDlgCompressDocument = "Compress Document";
inline constexpr const char* SDlgOwnerPassword = "Owner Password:";
inline constexpr const char* SDlgConfirmOwnerPassword = "Confirm Owner Password:";
inline constexpr const char* SDlgUserPassword = "User Password:";
inline constexpr const char* SDlgConfirmUserPassword = "Confirm User Password:";

// --- Texts the class library raised itself in the filters and conversions (no identifier) ---
inline constexpr const char* SInvalidCast = "Invalid class typecast";
inline constexpr const char* SInvalidFloatValue = "'%s' is not a valid floating point value";
inline constexpr const char* SEndOfDataMarker = "EndOfData marker is wrong";
// Differs from SEndOfDataMarker just above only in the capital M. Both spellings are kept as
// separate constants, so a comparison that respects case can tell them apart.
inline constexpr const char* SEndOfDataMarkerRLE = "EndOfData Marker is wrong";
inline constexpr const char* SIllegalCharacter = "Illeagal character within stream";
// The quotes around z are part of the message and are escaped only for the C++ literal.
inline constexpr const char* SZAtInappropriatePosition = "\"z\" found at inappropriate position";
inline constexpr const char* SSingleFinalCharacter = "Single Final Character";
inline constexpr const char* SPrematureEndOfData = "Premature EndOfData Marker found";
inline constexpr const char* SUnexpectedEndOfFile = "Unexpected EndOfFile found";
inline constexpr const char* SImproperPNGAlgorithm = "Improper PNG algorithm tag in stream";

// The identified texts, for LoadResString.
inline constexpr TkxResString ResStringTable[] = {
    {65259, SInvalidUniqueID}, {65260, SInvalidNullStream}, {65261, SWriteOnlyCannotRead},
    {65262, SListIndexOutOfBounds},
    {65234, SFileNotFound}, {65235, SInvalidIntegerValue}, {65236, STrailerError},
    {65237, SStringReadError}, {65238, SArrayReadError}, {65239, SNameReadError},
    {65240, SDictionaryReadError}, {65241, SStreamReadError}, {65242, SInvalidObjectNo},
    {65243, SEndStreamError}, {65244, SBooleanError}, {65245, SNullObjectError},
    {65246, SOffsetError}, {65247, SInvalidHeader}, {65216, SUnsupportedVersion},
    {65217, SInvalidPermission}, {65218, SUnexpectedObject}, {65219, SUnsupportedImage},
    {65220, SUnsupportedFilterName}, {65221, SUnsupportedFilter}, {65222, SUnexpectedFilterObject},
    {65223, SUnexpectedContentObject}, {65224, SFieldDoesNotExist}, {65225, SFieldIndexDoesNotExist},
    {65226, SErrorInsertingPageResource}, {65227, SInvalidPageNumber}, {65228, SInvalidPageRange},
    {65229, SAppearanceStreamError}, {65230, SInvalidChoiceValue}, {65231, SInvalidRadioValue},
    {65200, SInvalidCheckboxValue}, {65201, SUnexpectedError}, {65202, SUnsupportedFont},
    {65203, SXRefTableError}, {65204, SFileCorrupted}, {65205, SIndexOutOfBounds},
    {65206, SFieldValueError}, {65207, SNoFormFields}, {65208, SOutlineDestPageExpected},
    {65209, SSaveComplete}, {65210, SSavingFile}, {65211, SDocumentReadComplete},
    {65212, SAcroFormsProcessed}, {65213, STraversingPages}, {65214, SProcessingAnnotations},
    {65215, SProcessingNameTree}, {65184, SReadingOutlines}, {65185, SProcessingDestinations},
    {65186, SReadingXRefTable}, {65187, SReadingXRefStreamTable}, {65188, SWritingXRefTable},
    {65189, SWritingPages}, {65190, SBuildingOutlines}, {65191, SBuildingObjects},
    {65192, SSinglePage}, {65193, SOneColumn}, {65194, STwoColumnLeft}, {65195, STwoColumnRight},
    {65196, SUseOutlines}, {65197, SUseThumbs}, {65198, SFullScreen}, {65199, SUseAttachments},
    {65168, SSplitHorizontalInward}, {65169, SSplitHorizontalOutward}, {65170, SSplitVerticalInward},
    {65171, SSplitVerticalOutward}, {65172, SBlindsHorizontal}, {65173, SBlindsVertical},
    {65174, SBoxInward}, {65175, SBoxOutward}, {65176, SWipeLeftToRight}, {65177, SWipeBottomToTop},
    {65178, SWipeRightToLeft}, {65179, SWipeTopToBottom}, {65180, SDissolve},
    {65181, SGlitterLeftToRight}, {65182, SGlitterTopToBottom}, {65183, SGlitterTopLeftToBottomRight},
    {65152, SCompressionNone}, {65153, SCompressionFastest}, {65154, SCompressionNormal},
    {65155, SCompressionMaximum}, {65156, SCompressionFlate}, {65157, SCompressionRunlength},
    {65158, SHideToolbars}, {65159, SHideMenuBar}, {65160, SHideWindowUI}, {65161, SFitWindow},
    {65162, SCenterWindow}, {65163, SDisplayDocumentTitle},
    {65164, SPermPrint}, {65165, SPermModify}, {65166, SPermCopy}, {65167, SPermAnnotation},
    {65136, SPermFormFill}, {65137, SPermAccessibility}, {65138, SPermDocumentAssembly},
    {65139, SPermHighResPrinting}, {65140, SLevel40Bit}, {65141, SLevel128Bit},
    {65142, SPasswordsDoNotMatch}, {65143, SOnlyOwnerCanChangeEncryption}, {65144, SDlgCaption},
    {65145, SDlgOK}, {65146, SDlgCancel}, {65147, SDlgGeneral}, {65148, SDlgOpenAfterSave},
    {65149, SDlgDocumentInformation}, {65150, SDlgCreator}, {65151, SDlgProducer},
    {65120, SDlgPDFVersion}, {65121, SDlgNoOfPages}, {65122, SDlgTitle}, {65123, SDlgSubject},
    {65124, SDlgAuthor}, {65125, SDlgKeywords}, {65126, SDlgSecurity}, {65127, SDlgUserPermissions},
    {65128, SDlgEncryptDocument}, {65129, SDlgView}, {65130, SDlgPageLayout}, {65131, SDlgPageMode},
    {65132, SDlgPresentationMode}, {65133, SDlgTransitionEffect}, {65134, SDlgSecs},
    {65135, SDlgTransitionDuration}, {65104, SDlgPresentationPageRange}, {65105, SDlgPageRangeHint},
    {65106, SDlgAllPages}, {65107, SDlgPages}, {65108, SDlgViewerPreferences}, {65109, SDlgEmail},
    {65110, SDlgEmailAfterSave}, {65111, SDlgHost}, {65112, SDlgUserID}, {65113, SDlgPassword},
    {65114, SDlgTo}, {65115, SDlgCC}, {65116, SDlgBCC}, {65117, SDlgFrom}, {65118, SDlgMessage},
    {65119, SDlgMailSubject}, {65088, SDlgCompress}, {65089, SDlgCompressionType},
    {65090, SDlgCompressionLevel}, {65091, SDlgCompressDocument}, {65092, SDlgOwnerPassword},
    {65093, SDlgConfirmOwnerPassword}, {65094, SDlgUserPassword}, {65095, SDlgConfirmUserPassword},
};

// The text of an identifier, empty when the table has none.
constexpr std::string_view LoadResString(uint16_t AId) {
  // A linear search that stops at the first match, so if an identifier were entered twice, the
  // later row would never be found. The rows need no sorting. Identifier 65145 gives "OK".
  for (const TkxResString& r : ResStringTable)
    if (r.Id == AId) return r.Text;
  // The empty view has a null data pointer. Check empty() before passing data() to a function that
  // expects a C string; views of found texts are zero-terminated because they cover whole
  // literals.
  return {};
}

// ===== Document reading, security and the document component =====
// (appended by the document layer below this line)
inline constexpr const char* SUnexpectedStreamType = "Unexpected Stream Type";
inline constexpr const char* SInvalidPDFFile = "Invalid PDF File";
inline constexpr const char* SStreamInsideArray = "Stream Object found inside Array!";
inline constexpr const char* SInvalidObjectNumberInPDF = "Invalid Object number in PDF (%d)";
// The argument is a number of nesting levels, which puts the limit or depth into the message
// instead of fixing it in the text.
inline constexpr const char* SObjectsNestedTooDeeply = "PDF objects nested too deeply (%d levels)";
inline constexpr const char* SInvalidFileId = "Invalid FileId.";
inline constexpr const char* SInvalidOwnerKey = "Invalid Owner Key.";
inline constexpr const char* SInvalidUserKey = "Invalid User Key.";
inline constexpr const char* SRC4InvalidKeyLength = "RC4: Invalid key length";
inline constexpr const char* SUserCannotChangeEncryption = "User cannot change encryption settings";
inline constexpr const char* SUnsupportedEncryption = "Unsupported encryption method (%s)";
// The byte count goes in as text through "%s", here and in SDecodedDataTooLarge, so the caller
// converts it first. With "4096" the message ends in "after 4096 bytes".
inline constexpr const char* SDamagedFlateData = "Damaged Flate data: decoding stopped after %s bytes";
inline constexpr const char* SDecodedDataTooLarge = "Decoded stream data exceed %s bytes and were cut off there";
// Takes two arguments, and their order counts: first the number of the object stream, then the
// text in parentheses.
inline constexpr const char* SObjectStreamCut = "Object stream %d is incomplete (%s): objects not wholly read are left out";
inline constexpr const char* SSetupDialogUnavailable =
    "The settings dialog cannot be shown: no user-interface layer has registered it";

}  // namespace legacy::resstrs
