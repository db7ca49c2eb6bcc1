#pragma once
// The one QApplication of a widget test program (headless: the tests run with
// QT_QPA_PLATFORM=offscreen). It lives from before the first test to after the last,
// and is gone before the program's static objects are destroyed, as Qt requires.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class TQtTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override { FApp = std::make_unique<QApplication>(FArgc, FArgv); }
  void TearDown() override { FApp.reset(); }

private:
  int FArgc = 1;
  char FName[12] = "widget-test";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<QApplication> FApp;
};

inline ::testing::Environment* const GQtTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment);

}  // namespace testsupport
