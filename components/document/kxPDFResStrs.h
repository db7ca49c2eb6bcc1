/*
 * Names each text as a compile-time pointer to a narrow string literal, so there is nothing to
 * initialise, own or free. Being inline, a constant is one object however many source files
 * include it. A caller shows a text as it stands or, where it holds %s or %d, has it formatted
 * with arguments in the order of the placeholders. New wording stays local, but the number, order
 * and kind of the placeholders must keep matching the arguments of each caller. Equal words may
 * have one constant per use, so that one can change without the other.
 */
#pragma once
// Captions, list texts and messages of the component layer: every text the document
// component and its settings dialog show or raise comes from here.
namespace pdcomps::kxPDFResStrs {

// ---- Transition effects
inline constexpr const char* SNone = "None";
// PDF describes a split by an axis and a motion; the captions flatten the pair, so two axes times
// two motions come to four entries.
inline constexpr const char* SSplitHorizontalInward = "Split Horizontal Inward";
inline constexpr const char* SSplitHorizontalOutward = "Split Horizontal Outward";
inline constexpr const char* SSplitVerticalInward = "Split Vertical Inward";
inline constexpr const char* SSplitVerticalOutward = "Split Vertical Outward";
inline constexpr const char* SBlindsHorizontal = "Blinds Horizontal";
inline constexpr const char* SBlindsVertical = "Blinds Vertical";
inline constexpr const char* SBoxInward = "Box Inward";
inline constexpr const char* SBoxOutward = "Box Outward";
// The four wipes stand in the order of their PDF direction angles, counted counterclockwise: 0,
// 90, 180 and 270 degrees.
inline constexpr const char* SWipeLeftToRight = "Wipe Left To Right";
inline constexpr const char* SWipeBottomToTop = "Wipe Bottom To Top";
inline constexpr const char* SWipeRightToLeft = "Wipe Right To Left";
inline constexpr const char* SWipeTopToBottom = "Wipe Top To Bottom";
inline constexpr const char* SDissolve = "Dissolve";
// The three glitter directions of PDF, in the order 0, 270 and 315 degrees; right to left and
// bottom to top have no caption.
inline constexpr const char* SGlitterLeftToRight = "Glitter Left To Right";
inline constexpr const char* SGlitterTopToBottom = "Glitter Top To Bottom";
inline constexpr const char* SGlitterTopLeftToBottomRight = "Glitter Top-Left To Bottom-Right";

// ---- Page layouts and page modes
inline constexpr const char* SPageLayoutSinglePage = "Single Page";
inline constexpr const char* SPageLayoutOneColoumn = "One Column";
// Left and Right, here and in the two-page layouts, name the side on which odd-numbered pages
// stand: with Right, page 1 stands alone and pages 2 and 3 share the next row.
inline constexpr const char* SPageLayoutTwoColoumnLeft = "Two Column Left";
inline constexpr const char* SPageLayoutTwoColoumnRight = "Two Column Right";
inline constexpr const char* SPageLayoutTwoPageLeft = "Two Page Left";
inline constexpr const char* SPageLayoutTwoPageRight = "Two Page Right";
// The same word as SNone, but it means that no side panel opens with the document, not that a
// transition is absent.
inline constexpr const char* SPageModeUseNone = "None";
inline constexpr const char* SPageModeUseOutlines = "Use Outlines";
inline constexpr const char* SPageModeUseThumbs = "Use Thumbs";
inline constexpr const char* SPageModeFullScreen = "Full Screen";
inline constexpr const char* SPageModeUseAttachments = "Use Attachments";
inline constexpr const char* SPageModeUseOptionalContent = "Use Optional Content";

// ---- Compression
inline constexpr const char* SCompressionTypeFlate = "Flate";
inline constexpr const char* SCompressionTypeRunlength = "Runlength";
// The levels trade time for size in Flate; run-length coding has no such setting to tune.
inline constexpr const char* SCompressionLevelFastest = "Fastest";
inline constexpr const char* SCompressionLevelNormal = "Normal";
inline constexpr const char* SCompressionLevelMaximum = "Maximum";

// ---- Viewer preferences
inline constexpr const char* SHideToolbars = "Hide Toolbars";
inline constexpr const char* SHideMenuBar = "Hide Menu Bar";
inline constexpr const char* SHideWindowUI = "Hide Window UI";
inline constexpr const char* SFitWindow = "Fit Window";
inline constexpr const char* SCenterWindow = "Center Window";
// The title bar then shows the title from the document's metadata in place of the file name.
inline constexpr const char* SDisplayDocumentTitle = "Display Document Title";

// ---- User permissions and encryption levels
inline constexpr const char* SPrint = "Print";
inline constexpr const char* SModify = "Modify";
inline constexpr const char* SCopy = "Copy";
inline constexpr const char* SAnnotation = "Annotation";
// In PDF's standard encryption the four rights from here on have bits of their own from the
// 128-bit scheme on; 40-bit encryption distinguishes just the four rights above.
inline constexpr const char* SFormFill = "Form Fill";
inline constexpr const char* SAccessibility = "Accessebility";
inline constexpr const char* SDocumentAssembly = "Document Assembly";
// Refines SPrint: with printing allowed and this right withheld, a viewer may print a
// low-resolution rendering.
inline constexpr const char* SHighResolutionPrinting = "High Resolution Printing";
// Lengths of the encryption key, not of a password.
inline constexpr const char* Sel40Bit = "40 Bit";
inline constexpr const char* Sel128Bit = "128 Bit";

// ---- Dialog captions
inline constexpr const char* SPDFSettingsDlg = "Document Settings and Preferences";
inline constexpr const char* SbtnOK = "OK";
inline constexpr const char* SbtnCancel = "Cancel";
inline constexpr const char* StsDocInfo = "General";
inline constexpr const char* StsSecurity = "Security";
inline constexpr const char* StsView = "View";
inline constexpr const char* StsEmailDoc = "Email";
inline constexpr const char* StsCompress = "Compress";
inline constexpr const char* SchkOpenAfterSave = "Open After Save";
inline constexpr const char* SgbDocInfo = "Document Information";
inline constexpr const char* SlblTitle = "Title:";
// Same words as SlblSubject, which stands among the mail labels; this one belongs to the document
// information, so each can be reworded alone.
inline constexpr const char* SlblDocSubject = "Subject:";
inline constexpr const char* SlblAuthor = "Author:";
inline constexpr const char* SlblKeywords = "Keywords:";
inline constexpr const char* SlblCreator = "Creator:";
inline constexpr const char* SlblProducer = "Producer: ";
inline constexpr const char* SlblPDFVer = "PDF Version:";
inline constexpr const char* SlblNoOfPages = "No. of Pages:";
inline constexpr const char* SchkEnableEncryption = "Encrypt Document ";
inline constexpr const char* SlblOwnerPswd = "Owner Password:";
inline constexpr const char* SlblConfirmOwnerPswd = "Confirm Owner Password:";
inline constexpr const char* SlblUserPswd = "User Password:";
inline constexpr const char* SlblConfirmUserPswd = "Confirm User Password:";
inline constexpr const char* SgbUserPermissions = "User Permissions";
inline constexpr const char* SlblPageLayout = "Page Layout";
inline constexpr const char* SlblPageMode = "Page Mode";
inline constexpr const char* SgbPresentationMode = "Presentation Mode";
inline constexpr const char* SlblPageTransitionEffect = "Page Transition Effect:";
inline constexpr const char* SlblPageTransitionDur = "Page Transition Duration:";
inline constexpr const char* SlblSecs = "Secs";
inline constexpr const char* SgbPresentationPageRange = "Presentation Page range";
// The example mixes single pages and a range: 1,3,5-12 names ten pages, 1 and 3 singly and the
// eight from 5 to 12. It tells the user the syntax, so it must stay in step with what the page
// range input accepts.
inline constexpr const char* SlblPageExample =
    "Enter page numbers and/or page ranges separated by commas. For example, 1,3,5-12";
inline constexpr const char* SrbAllPages = "All Pages";
inline constexpr const char* SrbPages = "Pages:";
inline constexpr const char* SgbViewerPreferences = "Viewer Preferences";
inline constexpr const char* SchkEmailAfterSave = "Email After Save";
inline constexpr const char* SlblHost = "Host:";
inline constexpr const char* SlblUserID = "UserID:";
inline constexpr const char* SlblPassword = "Password:";
inline constexpr const char* SlblFrom = "From:";
inline constexpr const char* SlblTo = "To:";
inline constexpr const char* SlblCC = "CC:";
inline constexpr const char* SlblBCC = "BCC:";
inline constexpr const char* SlblSubject = "Subject:";
inline constexpr const char* SlblMessage = "Message:";
inline constexpr const char* SlblCompType = "Compression Type";
inline constexpr const char* SlblCompLevel = "Compression Level";
inline constexpr const char* SchkCompressDoc = "Compress Document";
// The two words that SPasswordMissMatch is formatted with.
inline constexpr const char* SOwner = "Owner";
inline constexpr const char* SUser = "User";

// ---- Messages
inline constexpr const char* SOnlyOwner = "Only the owner can change the encryption settings";
// The settings dialog's answer to clearing "Encrypt Document " on an encrypted document.
inline constexpr const char* SEncryptionStays = "An encrypted document stays encrypted when it is saved";
// With SOwner the first line reads "The Owner Passwords do not match."; the CR LF pair puts the
// request to re-enter on a second line.
inline constexpr const char* SPasswordMissMatch = "The %s Passwords do not match.\r\nPlease re-enter.";
// The parentheses mark off the quoted input, so an empty one still shows, as ().
inline constexpr const char* SInvalidPageRange = "Invalid page range (%s)";
inline constexpr const char* SInvalidPageNumber = "Invalid page number (%d)";
// Takes the page number first and the reason second.
inline constexpr const char* SEmfExportFailed = "Page %d cannot be written as an EMF file: %s";
inline constexpr const char* SFieldNameError = "Field (%s) does not exist";
inline constexpr const char* SFontNotFoundForEmbedding = "Font (%s) not found for embedding";
inline constexpr const char* SCCITTFaxDecodeImageFormat = "Unsupported CCITTFaxDecode image format";
inline constexpr const char* SFileNotFound = "File Not Found";
inline constexpr const char* SCouldNotCreateFile = "Could not create file";
inline constexpr const char* SImproperPNGAlgorithm = "Improper PNG algorithm tag in stream";
inline constexpr const char* SUnsupportedImage = "Unsupported image: it has no pixels";
// An operation that rests on an engine subsystem this build does not have.
inline constexpr const char* SNotAvailable = "%s is not available in this build";
// Worded as the subject of SNotAvailable: "Writing text onto pages is not available in this
// build".
inline constexpr const char* STextOut = "Writing text onto pages";
// ShowSetupDialog asks for a dialog that no application installed.
inline constexpr const char* SNoSetupDialog = "The document settings dialog is not available in this application";
inline constexpr const char* SInvalidXMPName = "Invalid XMP property name (%s)";
inline constexpr const char* SExtractIntoItself = "A document cannot extract pages into itself";

// ---- Status texts
inline constexpr const char* SSavingFile = "Saving File %s";
inline constexpr const char* SSaveComplete = "Save Complete";
inline constexpr const char* SMergingFile = "Merging File: %s";
inline constexpr const char* SNDocumentsMerged = "%d documents merged successfully";
inline constexpr const char* SAppendingPages = "Appending Pages...";
inline constexpr const char* SInsertingPages = "Inserting Pages...";
inline constexpr const char* SExtractingPages = "Extracting Pages...";
inline constexpr const char* SNPagesDeleted = "%d pages deleted";

}  // namespace pdcomps::kxPDFResStrs
