// The QApplication of the profiler tests (offscreen unless a platform is named).
#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, so both must outlive it.
        static int argc = 1;
        static char name[] = "profiler_app_tests";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        // Comes after the QApplication, whose constructor may set the locale from the environment;
        // numbers need a decimal point.
        std::setlocale(LC_NUMERIC, "C");
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

// GoogleTest owns the environment and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
