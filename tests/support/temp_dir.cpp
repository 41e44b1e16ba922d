/*
 * Ties temporary folders and an environment override to object lifetime, and reads and writes
 * whole files in binary mode.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "calderine-test-XXXXXX").string();
    // Replaces the X's in place, so pattern then holds the real folder name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

ScopedConfigHome::ScopedConfigHome() {
    if (const char* old = std::getenv("CALDERINE_HOME")) {
        m_old = old;
        m_hadOld = true;
    }
    setenv("CALDERINE_HOME", m_dir.path().c_str(), 1);
}

ScopedConfigHome::~ScopedConfigHome() {
    // A variable that was unset becomes unset again, not empty; m_dir is removed after this body.
    if (m_hadOld)
        setenv("CALDERINE_HOME", m_old.c_str(), 1);
    else
        unsetenv("CALDERINE_HOME");
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}
