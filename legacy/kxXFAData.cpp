/*
 * Replaces the content of one element in XML text without writing the rest anew. TXmlScanner first
 * walks the whole text and builds a node tree that holds byte offsets, FindNode then counts
 * through that tree to the wanted position, and UpdateXFAData makes a single replacement at the
 * offsets found. The offsets fit only the text that was scanned, so each edit needs a new scan.
 */
#include "legacy/kxXFAData.h"

#include <string_view>
#include <vector>

#include "legacy/kxPDFResStrs.h"
#include "legacy/kxPDFUtils.h"

namespace legacy {

namespace {

// Children are indices into the node list, not pointers, because the list moves as it grows. The
// offsets are set for elements only, and ContentEnd stays 0 for a self-closing one.
struct TXmlNode {
  std::string Name;  // element name, or "#text", "#comment", "#cdata-section", "#pi"
  std::vector<int32_t> Children;
  size_t TagEnd = 0;        // just after the start tag's ">"
  size_t ContentEnd = 0;    // the "<" of the end tag
  bool SelfClosing = false;
};

[[noreturn]] void Malformed() { throw EUnexpectedError(resstrs::SUnexpectedError); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Keeps a reference to the text, which must outlive the scanner. Node 0 exists from the start as
// the parent of the document element.
class TXmlScanner {
public:
  explicit TXmlScanner(const std::string& AText) : S(AText) { Nodes.emplace_back(); }

  void Scan() {
    // The stack of open elements, with the document at the bottom; a size of 1 means outside the
    // document element, where text, comments and instructions get no node.
    std::vector<int32_t> LOpen{0};
    size_t p = 0;
    const size_t n = S.size();
    while (p < n) {
      if (S[p] != '<') {
        const size_t LEnd = std::min(S.find('<', p), n);
        bool LBlank = true;
        for (size_t i = p; i < LEnd; ++i)
          if (!IsSpace(S[i])) LBlank = false;
        // Blank text makes no node, so indentation between elements does not shift the positions
        // that FindNode counts.
        if (!LBlank && LOpen.size() > 1) AddLeaf(LOpen.back(), "#text");
        p = LEnd;
        continue;
      }
      if (Starts(p, "<?")) {
        p = After(p, "?>");
        if (LOpen.size() > 1) AddLeaf(LOpen.back(), "#pi");
      } else if (Starts(p, "<!--")) {
        p = After(p, "-->");
        if (LOpen.size() > 1) AddLeaf(LOpen.back(), "#comment");
      } else if (Starts(p, "<![CDATA[")) {
        p = After(p, "]]>");
        if (LOpen.size() > 1) AddLeaf(LOpen.back(), "#cdata-section");
      } else if (Starts(p, "<!")) {
        // A document type declaration is passed over unread, internal subset included.
        int LBrackets = 0;
        ++p;
        // A ">" inside the square brackets belongs to an inner declaration, so only one at bracket
        // depth 0 ends this one.
        while (p < n && !(S[p] == '>' && LBrackets == 0)) {
          if (S[p] == '[') ++LBrackets;
          else if (S[p] == ']') --LBrackets;
          ++p;
        }
        if (p >= n) Malformed();
        ++p;
      } else if (Starts(p, "</")) {
        const size_t LNameStart = p + 2;
        size_t q = LNameStart;
        while (q < n && S[q] != '>' && !IsSpace(S[q])) ++q;
        const std::string LName = S.substr(LNameStart, q - LNameStart);
        const size_t LClose = S.find('>', q);
        // An end tag must name the innermost open element, and there must be one.
        if (LClose == std::string::npos || LOpen.size() <= 1 || Nodes[LOpen.back()].Name != LName) Malformed();
        Nodes[LOpen.back()].ContentEnd = p;
        LOpen.pop_back();
        p = LClose + 1;
      } else {
        size_t q = p + 1;
        while (q < n && S[q] != '>' && S[q] != '/' && !IsSpace(S[q])) ++q;
        if (q == p + 1) Malformed();
        const std::string LName = S.substr(p + 1, q - p - 1);
        char LQuote = 0;
        // A ">" within quotes is part of an attribute value, and only the same kind of quote ends
        // it: the tag <a b="x>y"> ends at the second ">".
        while (q < n && (LQuote != 0 || S[q] != '>')) {
          if (LQuote != 0 && S[q] == LQuote) LQuote = 0;
          else if (LQuote == 0 && (S[q] == '"' || S[q] == '\'')) LQuote = S[q];
          ++q;
        }
        if (q >= n) Malformed();
        const int32_t LIndex = AddLeaf(LOpen.back(), LName);
        Nodes[LIndex].TagEnd = q + 1;
        Nodes[LIndex].SelfClosing = S[q - 1] == '/';
        if (!Nodes[LIndex].SelfClosing) {
          // The stack includes the document, so 256 nested elements pass and opening one more
          // fails. Self-closing elements are not pushed and escape this test.
          if (static_cast<int32_t>(LOpen.size()) > cMaxXFADepth) Malformed();
          LOpen.push_back(LIndex);
        }
        p = q + 1;
      }
    }
    if (LOpen.size() != 1) Malformed();
  }

  const std::string& S;
  std::vector<TXmlNode> Nodes;  // 0: the document

private:
  bool Starts(size_t p, std::string_view AWord) const { return S.compare(p, AWord.size(), AWord) == 0; }
  size_t After(size_t p, std::string_view AEnd) const {
    const size_t LAt = S.find(AEnd, p);
    if (LAt == std::string::npos) Malformed();
    return LAt + AEnd.size();
  }
  // May move the node list, so callers keep the returned index rather than a reference to a node.
  int32_t AddLeaf(int32_t AParent, std::string AName) {
    if (static_cast<int32_t>(Nodes.size()) >= cMaxXFANodes) Malformed();
    Nodes.emplace_back();
    Nodes.back().Name = std::move(AName);
    const auto LIndex = static_cast<int32_t>(Nodes.size() - 1);
    Nodes[static_cast<size_t>(AParent)].Children.push_back(LIndex);
    return LIndex;
  }
};

// Returns the node found at the target position, -1 when none.
int32_t FindNode(const std::vector<TXmlNode>& ANodes, int32_t ANode, const std::string& AName, int32_t& ACounter,
                 int32_t ATarget, int32_t ADepth) {
  if (ADepth > cMaxXFADepth) return -1;
  for (int32_t LChild : ANodes[static_cast<size_t>(ANode)].Children) {
    const TXmlNode& LNode = ANodes[static_cast<size_t>(LChild)];
    // Another element with children is entered but not counted itself. For "b" in
    // <r><a>x</a><b>1</b><b>2</b></r> the text x takes position 0, so the two b elements are 1 and
    // 2; an empty a would take position 0 as well.
    if (LNode.Name != AName) {
      if (!LNode.Children.empty()) {
        const int32_t LFound = FindNode(ANodes, LChild, AName, ACounter, ATarget, ADepth + 1);
        if (LFound >= 0) return LFound;
      } else {
        ++ACounter;
      }
    } else if (ACounter == ATarget) {
      ++ACounter;
      return LChild;
    } else {
      ++ACounter;
    }
  }
  return -1;
}

// Quotes can stay, since the value goes into element content and not into an attribute: "a<b&c"
// becomes "a&lt;b&amp;c".
std::string EscapeXml(const std::string& AValue) {
  std::string LResult;
  for (char c : AValue) {
    switch (c) {
      case '&': LResult += "&amp;"; break;
      case '<': LResult += "&lt;"; break;
      case '>': LResult += "&gt;"; break;
      default: LResult += c;
    }
  }
  return LResult;
}

}  // namespace

bool UpdateXFAData(std::string& AXml, const std::string& AName, int32_t ATarget, const std::string& AValue) {
  TXmlScanner LScanner(AXml);
  // Malformed text raises here, before AXml has been touched.
  LScanner.Scan();
  int32_t LDocumentElement = -1;
  for (int32_t LChild : LScanner.Nodes[0].Children)
    if (LScanner.Nodes[static_cast<size_t>(LChild)].Name[0] != '#') {
      LDocumentElement = LChild;
      break;
    }
  if (LDocumentElement < 0) return false;
  int32_t LCounter = 0;
  // The search starts below the document element, so that element itself cannot be the target.
  const int32_t LFound = FindNode(LScanner.Nodes, LDocumentElement, AName, LCounter, ATarget, 0);
  if (LFound < 0) return false;
  const TXmlNode& LNode = LScanner.Nodes[static_cast<size_t>(LFound)];
  const std::string LValue = EscapeXml(AValue);
  // A self-closing tag has no content to replace, so its "/>" is opened up: <b/> with value v
  // becomes <b>v</b>. Otherwise everything between the tags goes, child elements included.
  if (LNode.SelfClosing)
    AXml.replace(LNode.TagEnd - 2, 2, ">" + LValue + "</" + LNode.Name + ">");
  else
    AXml.replace(LNode.TagEnd, LNode.ContentEnd - LNode.TagEnd, LValue);
  return true;
}

}  // namespace legacy
