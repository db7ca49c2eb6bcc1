// formsdemo: lists, fills and saves the fields of the sample PDF form.
#include <QApplication>

#include "demos/formsdemo/FormFill.h"
#include "demos/formsdemo/FormFillResStrs.h"

int main(int argc, char** argv) {
  QApplication LApp(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(formsdemo::resstrs::SApplicationTitle));
  formsdemo::TForm1 LForm;
  LForm.show();
  return QApplication::exec();
}
