// The oracle of the component's annotation tests, run by MuPDF's mutool run:
//   annotations.js make FILE: makes annotations of the kinds the document component
//     wraps on two pages of different heights, saves them into FILE and lists them;
//   annotations.js list FILE: lists the annotations of FILE.
// One line per annotation, as MuPDF's getters read it:
// page|object|type|rect|color|interior|border|contents|author|opacity|flags|line|icon|open|quadding|file|size|vertices|quads|ink
// and one per link of a page: page|Link|rect|uri (MuPDF's target: a URI, or "#page=N..."
// inside the file). Rectangles are the stored /Rect; coordinates have x from the left
// and y down from the top of the page; open is the annotation's own /Open.
var mode = scriptArgs[0], file = scriptArgs[1];

function flat(list) {
  var out = [];
  for (var i = 0; i < list.length; i++) {
    if (list[i].length !== undefined) out = out.concat(flat(list[i]));
    else out.push(list[i]);
  }
  return out;
}

function ownOpen(annot) {
  var open = annot.getObject().get("Open");
  return open && open.isBoolean() ? open.asBoolean() : "";
}

function make() {
  var doc = new PDFDocument();
  doc.insertPage(-1, doc.addPage([0, 0, 612, 792], 0, null, ""));
  doc.insertPage(-1, doc.addPage([0, 0, 595, 842], 0, null, ""));
  // The embedded file: every byte value once, then a line of text.
  var data = new Buffer();
  for (var b = 0; b < 256; b++) data.writeByte(b);
  data.writeLine("attached");

  var kinds = [
    {type: "Square", rect: [100, 200, 300, 400], color: [1, 0, 0], ic: [0, 1, 0], border: 2, opacity: 0.5,
     contents: "square", author: "Ann"},
    {type: "Circle", rect: [50, 60, 150, 120.5], color: [0, 0, 1], ic: [0.5], border: 3, contents: "caf\u00e9"},
    {type: "Line", line: [[10, 700], [110, 600]], color: [0, 0.5, 0], ic: [1, 0, 0], le: ["Circle", "ClosedArrow"],
     border: 2.5, contents: "line", author: "Lee"},
    {type: "Text", rect: [400, 100, 420, 120], color: [1, 1, 0], flags: 28, open: true, contents: "note",
     opacity: 0.25},
    {type: "FreeText", rect: [10, 10, 200, 50], quadding: 1, contents: "free text"},
    {type: "FileAttachment", rect: [500, 700, 520, 720], color: [0, 1, 1], icon: "Paperclip", contents: "file",
     file: "data.bin"},
    {type: "Polygon", vertices: [[10, 20], [30, 40], [50, 60.25]], color: [0.2, 0.4, 0.6], contents: "polygon"},
    {type: "Highlight", quads: [[10, 20, 30, 20, 10, 40, 30, 40]], color: [1, 1, 0], contents: "hl"},
    {type: "Caret", rect: [200, 300, 220, 320], color: [0, 0, 1], contents: ""},
  ];

  for (var pageIndex = 0; pageIndex < 2; pageIndex++) {
    var page = doc.loadPage(pageIndex);
    for (var k = 0; k < kinds.length; k++) {
      var d = kinds[k];
      var a = page.createAnnotation(d.type);
      if (d.rect) a.setRect(d.rect);
      if (d.vertices) a.setVertices(d.vertices);
      if (d.quads) a.setQuadPoints(d.quads);
      if (d.line) a.setLine(d.line[0], d.line[1]);
      if (d.color) a.setColor(d.color);
      if (d.ic) a.setInteriorColor(d.ic);
      if (d.le) a.setLineEndingStyles(d.le[0], d.le[1]);
      if (d.border) a.setBorder(d.border);
      if (d.opacity !== undefined) a.setOpacity(d.opacity);
      if (d.flags !== undefined) a.setFlags(d.flags);
      if (d.quadding !== undefined) a.setQuadding(d.quadding);
      if (d.icon) a.setIcon(d.icon);
      if (d.author) a.setAuthor(d.author);
      if (d.file) a.setFilespec(doc.addEmbeddedFile(d.file, "application/octet-stream", data, new Date(), new Date(), false));
      a.setContents(d.contents);
      a.update();
      // On the annotation itself: MuPDF's setIsOpen opens the pop-up.
      if (d.open) a.getObject().put("Open", true);
    }
  }
  doc.save(file);
  return doc;
}

function list(doc) {
  for (var p = 0; p < doc.countPages(); p++) {
    var page = doc.loadPage(p);
    var height = page.bound()[3];
    var annots = page.getAnnotations();
    for (var i = 0; i < annots.length; i++) {
      var a = annots[i];
      var r = a.getObject().get("Rect");
      var rect = [Math.min(r[0], r[2]), height - Math.max(r[1], r[3]), Math.max(r[0], r[2]), height - Math.min(r[1], r[3])];
      var type = a.getType();
      var spec = type == "FileAttachment" && a.getFilespec() ? doc.getEmbeddedFileParams(a.getFilespec()) : null;
      print([p + 1, a.getObject().asIndirect(), type, rect.join(","), flat(a.getColor()).join(","),
             a.hasInteriorColor() ? flat(a.getInteriorColor()).join(",") : "", a.getBorder(), a.getContents(),
             a.hasAuthor() ? a.getAuthor() : "", a.getOpacity(), a.getFlags(),
             a.hasLine() ? flat(a.getLine()).join(",") : "", a.hasIcon() ? a.getIcon() : "", ownOpen(a),
             type == "FreeText" ? a.getQuadding() : "", spec ? spec.filename : "", spec ? spec.size : "",
             a.hasVertices() ? flat(a.getVertices()).join(",") : "",
             a.hasQuadPoints() ? flat(a.getQuadPoints()).join(",") : "",
             a.hasInkList() ? flat(a.getInkList()).join(",") : ""].join("|"));
    }
    var links = page.getLinks();
    for (var j = 0; j < links.length; j++) print([p + 1, "Link", links[j].bounds.join(","), links[j].uri].join("|"));
  }
}

list(mode == "make" ? make() : new PDFDocument(file));
