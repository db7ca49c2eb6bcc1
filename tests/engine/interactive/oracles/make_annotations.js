// Makes one annotation of every kind MuPDF can create on two pages of different
// heights, saves the file (scriptArgs[0]) and prints what MuPDF's getters read back,
// one line per annotation:
// number|type|rect|color|interior|vertices|quads|lineendings|line|border|bsstyle|flags|contents
// Coordinates are MuPDF's: x from the left, y down from the top of the page.
var doc = new PDFDocument();
doc.insertPage(-1, doc.addPage([0, 0, 612, 792], 0, null, ""));
doc.insertPage(-1, doc.addPage([0, 0, 595, 842], 0, null, ""));

function flat(list) {
  var out = [];
  for (var i = 0; i < list.length; i++) {
    if (list[i].length !== undefined) out = out.concat(flat(list[i]));
    else out.push(list[i]);
  }
  return out;
}

var kinds = [
  {type: "Square", rect: [100, 200, 300, 400], color: [1, 0, 0], ic: [0, 1, 0], border: 2, flags: 4,
   contents: "square", style: "D"},
  {type: "Circle", rect: [50, 60, 150, 120.5], color: [0, 0, 1], ic: [0.5], border: 3, flags: 6,
   contents: "caf\u00e9"},
  {type: "Polygon", vertices: [[10, 20], [30, 40], [50, 60.25]], color: [0.2, 0.4, 0.6], ic: [1, 1, 0],
   le: ["None", "OpenArrow"], border: 1.5, flags: 0, contents: ""},
  {type: "PolyLine", vertices: [[100, 700], [200, 650.5], [300, 720]], color: [1, 0, 1], le: ["ROpenArrow", "Slash"],
   border: 1, flags: 4, contents: "polyline"},
  {type: "Line", line: [[10, 700], [110, 600]], color: [0, 0.5, 0], ic: [1, 0, 0], le: ["Circle", "ClosedArrow"],
   border: 2.5, flags: 4, contents: "line"},
  {type: "Ink", ink: [[[1, 2], [30, 40], [50, 45]]], color: [0, 0, 0], border: 2, flags: 4, contents: "ink"},
  {type: "Highlight", quads: [[10, 20, 30, 20, 10, 40, 30, 40]], color: [1, 1, 0], flags: 4, contents: "hl"},
  {type: "Underline", quads: [[110, 120, 230, 120, 110, 140, 230, 140], [10, 20, 30, 20, 10, 40, 30, 40]],
   color: [0, 1, 0], flags: 4, contents: "ul"},
  {type: "Squiggly", quads: [[10, 320, 130, 320, 10, 340, 130, 340]], color: [1, 0, 1], flags: 4, contents: "sq"},
  {type: "StrikeOut", quads: [[50, 500, 150, 500, 50, 520, 150, 520]], color: [1, 0, 0], flags: 4, contents: "so"},
  {type: "Text", rect: [400, 100, 420, 120], color: [1, 1, 0], flags: 28, contents: "note"},
  {type: "FreeText", rect: [10, 10, 200, 50], flags: 4, contents: "free text"},
  {type: "Caret", rect: [200, 300, 220, 320], color: [0, 0, 1], flags: 4, contents: ""},
  {type: "Stamp", rect: [300, 500, 400, 550], color: [1, 0, 0], flags: 4, contents: "stamp"},
  {type: "FileAttachment", rect: [500, 700, 520, 720], color: [0, 1, 1], flags: 4, contents: "file"},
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
    if (d.ink) a.setInkList(d.ink);
    if (d.color) a.setColor(d.color);
    if (d.ic) a.setInteriorColor(d.ic);
    if (d.le) a.setLineEndingStyles(d.le[0], d.le[1]);
    if (d.border) a.setBorder(d.border);
    a.setFlags(d.flags);
    a.setContents(d.contents);
    a.update();
    if (d.style) a.getObject().get("BS").put("S", doc.newName(d.style));
  }
}
doc.save(scriptArgs[0]);

for (var pageIndex = 0; pageIndex < 2; pageIndex++) {
  var annots = doc.loadPage(pageIndex).getAnnotations();
  for (var i = 0; i < annots.length; i++) {
    var a = annots[i];
    var obj = a.getObject();
    // Missing keys read as undefined.
    var bs = obj.get("BS");
    var hasBorder = bs && bs.isDictionary();
    var style = hasBorder ? bs.get("S") : null;
    var rect = obj.get("Rect");
    var fields = [
      pageIndex + 1, obj.asIndirect(), a.getType(),
      flat(rect && rect.isArray() ? a.bound() : []).join(","),
      flat(a.getColor()).join(","),
      a.hasInteriorColor() ? flat(a.getInteriorColor()).join(",") : "",
      a.hasVertices() ? flat(a.getVertices()).join(",") : "",
      a.hasQuadPoints() ? flat(a.getQuadPoints()).join(",") : "",
      a.hasLineEndingStyles() ? a.getLineEndingStyles().start + "," + a.getLineEndingStyles().end : "",
      a.hasLine() ? flat(a.getLine()).join(",") : "",
      hasBorder ? a.getBorder() : "",
      style && style.isName() ? style.asName() : "",
      a.getFlags(), a.getContents()];
    print(fields.join("|"));
  }
}
