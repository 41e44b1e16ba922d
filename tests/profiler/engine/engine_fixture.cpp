/*
 * Stores objects into memory and loads them back through CArchive, runs outside programs with
 * their output captured through a pipe, and reads or writes big-endian words in a byte vector. A
 * load counts as good only when nothing threw and no byte was left over.
 */
#include "tests/profiler/engine/engine_fixture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/base/file.h"

extern char** environ;

std::vector<BYTE> StoreBytes(CObject& object) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        // Closing flushes what the archive still buffers, so it must come before the file's data
        // is copied.
        ar.Close();
    }
    return std::vector<BYTE>(file.Data().begin(), file.Data().end());
}

bool LoadBytes(CObject& object, const std::vector<BYTE>& bytes) {
    CMemFile file(bytes.data(), bytes.size());
    try {
        CArchive ar(&file, CArchive::load);
        object.Serialize(ar);
        const bool allUsed = ar.BytesLeft() == 0;
        ar.Close();
        return allUsed;
    } catch (const CException&) {
        return false;
    }
}

int RunProgram(const std::vector<std::string>& arguments, std::string* output) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or read would never see the end of the output.
    close(pipeFds[1]);
    output->clear();
    char buffer[4096];
    // The pipe is emptied before waiting, because a child that fills it would block and never
    // exit.
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) output->append(buffer, size_t(got));
    close(pipeFds[0]);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and reports -1, as a failed start does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

DWORD BigEndianAt(const std::vector<BYTE>& bytes, size_t at) {
    return DWORD(bytes.at(at)) << 24 | DWORD(bytes.at(at + 1)) << 16 | DWORD(bytes.at(at + 2)) << 8 | bytes.at(at + 3);
}

void PutBigEndian(std::vector<BYTE>& bytes, size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + size_t(i)) = BYTE(value >> (24 - 8 * i));
}
