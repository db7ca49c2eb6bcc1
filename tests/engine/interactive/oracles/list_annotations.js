// Prints every annotation of the file scriptArgs[0] as MuPDF reads it, one line each:
// page|type|x0,y0,x1,y1 for annotations, page|Link|x0,y0,x1,y1|uri for links. The
// rectangle is the stored /Rect (MuPDF's own bounds of annotations without an
// appearance follow the appearance it makes for them), with y down from the top of the
// unrotated page.
var doc = new PDFDocument(scriptArgs[0]);
for (var p = 0; p < doc.countPages(); p++) {
  var page = doc.loadPage(p);
  var height = page.bound()[3];
  var annots = page.getAnnotations();
  for (var i = 0; i < annots.length; i++) {
    var r = annots[i].getObject().get("Rect");
    var box = [Math.min(r[0], r[2]), height - Math.max(r[1], r[3]), Math.max(r[0], r[2]), height - Math.min(r[1], r[3])];
    print([p + 1, annots[i].getType(), box.join(",")].join("|"));
  }
  var links = page.getLinks();
  for (var j = 0; j < links.length; j++) print([p + 1, "Link", links[j].bounds.join(","), links[j].uri].join("|"));
}
