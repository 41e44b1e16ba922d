#include "app/program_start.h"

#include "platform/base/paths.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

CString ResolveProgramPath(const CString& name, const CString& programFolder) {
    std::string text = name.str();
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.erase(0, 1);
    if (text.empty()) return CString();
    if (text.front() == '/') return CString(text);
    if (programFolder.IsEmpty()) return CString();
    return BuildFileName(programFolder.c_str(), text.c_str());
}

ProgramStart StartProgram(const CString& name, const CString& programFolder) {
    const CString path = ResolveProgramPath(name, programFolder);
    struct stat info {};
    if (path.IsEmpty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return ProgramStart::NotFound;
    if (access(path.c_str(), X_OK) != 0) return ProgramStart::Failed;

    // Everything the children use is made before the fork: they only exec or exit.
    std::string file = path.str();
    char* argv[] = {file.data(), nullptr};
    // The middle child ends at once, so the started program is never left for us to reap.
    const pid_t middle = fork();
    if (middle < 0) return ProgramStart::Failed;
    if (middle == 0) {
        const pid_t program = fork();
        if (program == 0) {
            execv(argv[0], argv);
            _exit(127);
        }
        _exit(program < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ProgramStart::Started : ProgramStart::Failed;
}
