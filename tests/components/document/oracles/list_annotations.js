// Prints every annotation of the file scriptArgs[0] as MuPDF's getters read it, one
// line each:
// page|type|rect|color|interior|opacity|contents|flags|icon|line|vertices|quads|ink
// and each link of a page as page|Link|rect|uri (MuPDF's link target: a URI, or
// "#page=N..." inside the file). Rectangles are the stored /Rect; all coordinates have
// x from the left and y down from the top of the page.
var doc = new PDFDocument(scriptArgs[0]);

function flat(list) {
  var out = [];
  for (var i = 0; i < list.length; i++) {
    if (list[i].length !== undefined) out = out.concat(flat(list[i]));
    else out.push(list[i]);
  }
  return out;
}

for (var p = 0; p < doc.countPages(); p++) {
  var page = doc.loadPage(p);
  var height = page.bound()[3];
  var annots = page.getAnnotations();
  for (var i = 0; i < annots.length; i++) {
    var a = annots[i];
    var r = a.getObject().get("Rect");
    var rect = [Math.min(r[0], r[2]), height - Math.max(r[1], r[3]), Math.max(r[0], r[2]), height - Math.min(r[1], r[3])];
    print([p + 1, a.getType(), rect.join(","), flat(a.getColor()).join(","),
           a.hasInteriorColor() ? flat(a.getInteriorColor()).join(",") : "", a.getOpacity(), a.getContents(),
           a.getFlags(), a.hasIcon() ? a.getIcon() : "", a.hasLine() ? flat(a.getLine()).join(",") : "",
           a.hasVertices() ? flat(a.getVertices()).join(",") : "",
           a.hasQuadPoints() ? flat(a.getQuadPoints()).join(",") : "",
           a.hasInkList() ? flat(a.getInkList()).join(",") : ""].join("|"));
  }
  var links = page.getLinks();
  for (var j = 0; j < links.length; j++) print([p + 1, "Link", links[j].bounds.join(","), links[j].uri].join("|"));
}
