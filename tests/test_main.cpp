// Test entry: a Qt application on the offscreen platform with the program's fonts, then GoogleTest.
#include <gtest/gtest.h>
#include <QApplication>

#include "engine/platform.h"
#include "engine/qt/application_fonts.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // for the browser views
    QApplication app(argc, argv);
    engine::useApplicationFontsOnly(engine::Platform::defaultResourceDir() + "/fonts");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
