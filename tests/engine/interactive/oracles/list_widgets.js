// Prints every widget of the file scriptArgs[0] as MuPDF reads it, one line each:
// page|label|field type|value|x0,y0,x1,y1|field flags. The label is the field's /TU, else
// its name; the rectangle is in MuPDF's page space (y down from the top of the page as
// shown, rotation and crop box applied).
var doc = new PDFDocument(scriptArgs[0]);
function rounded(values) {
  var out = [];
  for (var i = 0; i < values.length; ++i) out.push(Math.round(values[i] * 100) / 100);
  return out.join(",");
}
for (var p = 0; p < doc.countPages(); ++p) {
  var widgets = doc.loadPage(p).getWidgets();
  for (var i = 0; i < widgets.length; ++i) {
    var w = widgets[i];
    print([p + 1, w.getLabel(), w.getFieldType(), w.getValue(), rounded(w.getRect()), w.getFieldFlags()].join("|"));
  }
}
