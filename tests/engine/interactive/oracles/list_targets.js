// Prints where the links of the first page and the outline items of the file
// scriptArgs[0] lead, as MuPDF resolves them, one line each:
//   link|uri|page|type|x,y,width,height,zoom
//   outline|title|uri|page|type|x,y,width,height,zoom
// page counts from 1 (0 for an external target); coordinates are MuPDF's, y down from
// the top of the target page.
var doc = new PDFDocument(scriptArgs[0]);
function target(uri) {
  if (uri.charAt(0) != "#") return [0, "", ""];
  var d = doc.resolveLinkDestination ? doc.resolveLinkDestination(uri) : doc.resolveLink(uri);
  return [d.page + 1, d.type, [d.x, d.y, d.width, d.height, d.zoom].join(",")];
}
var links = doc.loadPage(0).getLinks();
for (var i = 0; i < links.length; i++) print(["link", links[i].uri].concat(target(links[i].uri)).join("|"));
var outline = doc.loadOutline() || [];
for (var j = 0; j < outline.length; j++)
  print(["outline", outline[j].title, outline[j].uri].concat(target(outline[j].uri)).join("|"));
