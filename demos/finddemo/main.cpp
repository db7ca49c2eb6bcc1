// finddemo: searches a text in a PDF file and reports every match with its line,
// position and page.
#include <QApplication>

#include "demos/finddemo/Main.h"

int main(int argc, char** argv) {
  QApplication LApp(argc, argv);
  finddemo::TForm1 LForm;
  LForm.show();
  return QApplication::exec();
}
