/*
 * Installs and removes a print queue on the desktop: a menu entry, an optional autostart entry,
 * the registry key and a port entry in the settings. InstallQueue takes these steps in that order
 * and, when one fails, takes back those before it. UninstallQueue removes the entries, the key
 * and, on request, the spool folder; it stops at the first failure and restores nothing. Both
 * return 0 for success and otherwise a number that tells which step ended the work.
 */
#include "queue/queue_setup.h"

#include "platform/base/atomic_file.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "queue/job_queue.h"
#include "queue/queue_registry.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fnmatch.h>
#include <limits.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Written into each entry and compared again before one is deleted. If this text changes, entries
// that carry the old one are no longer recognised and stay behind.
constexpr const char* kEntryComment = "Calderine";

std::string EnvFolder(const char* variable, const char* homeRelative) {
    const char* value = std::getenv(variable);
    // Only an absolute path is accepted; an unset or relative value falls back to the home folder,
    // such as /home/u/.config for HOME=/home/u.
    if (value && *value == '/') return value;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/" + homeRelative;
}

// Makes the folder and those above it; made gets the ones this call created, outermost first.
bool MakeFolders(const std::string& path, std::vector<std::string>& made) {
    std::string part;
    for (std::size_t pos = 0; pos != std::string::npos;) {
        // Searching from pos + 1 steps over the slash found last, so /a/b yields /a and then /a/b.
        std::size_t next = path.find('/', pos + 1);
        part = path.substr(0, next);
        if (!part.empty()) {
            if (::mkdir(part.c_str(), 0755) == 0) made.push_back(part);
            else if (errno != EEXIST) return false;
        }
        pos = next;
    }
    // EEXIST is also the answer when a plain file has the name, so the end result is checked to be
    // a folder.
    struct stat st = {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string EscapeValue(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\\') out += "\\\\";
        else if (ch == '\n') out += "\\n";
        else out += ch;
    }
    return out;
}

std::string DesktopEntry(const QueueSetupInfo& info, const QueueSetupPlaces& places) {
    // The Exec value is quoted by the desktop-entry rules, then escaped as a string value.
    std::string exec = QuoteExecArgument(places.program).str() + " " + QuoteExecArgument(info.name).str();
    return "[Desktop Entry]\nType=Application\nName=" + EscapeValue(info.name.str()) +
           "\nComment=" + kEntryComment + "\nExec=" + EscapeValue(exec) + "\nTerminal=false\n";
}

// A file written by a step, with what was there before, so that the step can be undone.
class CUndoFile {
public:
    // The old bytes are read on construction, so the object must exist before the file is written.
    explicit CUndoFile(std::string path) : m_path(std::move(path)), m_old(ReadFileBytes(m_path)) {}
    bool Write(const std::string& bytes) { return m_written = WriteFileAtomically(m_path, bytes); }
    void Undo() {
        // A step that was never reached or whose write failed is left alone, so Undo may be called
        // at any point.
        if (!m_written) return;
        if (m_old) WriteFileAtomically(m_path, *m_old);
        else ::unlink(m_path.c_str());
    }

private:
    std::string m_path;
    std::optional<std::string> m_old;
    bool m_written = false;
};

// Removes the entry when it is one of ours; false only when that removal failed.
bool RemoveOwnEntry(const std::string& path) {
    CString comment;
    // A missing file, one that is no desktop entry and one with another comment all count as done,
    // so removal can go on.
    if (!GetDesktopEntryComment(path.c_str(), comment) || comment != kEntryComment) return true;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool HasPrintingJob(const CString& spoolDir) {
    struct stat st = {};
    if (spoolDir.IsEmpty() || ::stat(spoolDir.c_str(), &st) != 0) return false;
    CJobQueue queue(spoolDir, 3000);
    bool printing = false;
    int result = kQueueBusy;
    for (int attempt = 0; attempt < 50 && result == kQueueBusy; ++attempt) {
        // Reset for each attempt, so that only the last listing decides.
        printing = false;
        result = queue.EnumJobs([&](const CQueueJob& job, int) { printing |= job.GetState() == kJobPrinting; });
        // At most 50 pauses of 20 ms, one second in all, besides the time EnumJobs itself takes.
        if (result == kQueueBusy) ::usleep(20000);
    }
    // When the file stays busy to the end, a job is assumed to be printing and the queue is kept.
    return printing || result == kQueueBusy;
}

// Deletes the state file and the print files of the spool folder (nothing else), then the folder.
bool ClearSpoolFolder(const std::string& folder) {
    if (DIR* dir = ::opendir(folder.c_str())) {
        std::vector<std::string> names;
        while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        ::closedir(dir);
        // The names are collected before anything is deleted, because changing a folder while
        // reading it leaves open which entries readdir still returns.
        for (const std::string& name : names) {
            if (name != "$$sync$$" && ::fnmatch("*.[jJ][eE][tT]", name.c_str(), 0) != 0) continue;
            std::string path = folder + "/" + name;
            struct stat st = {};
            // lstat does not follow links, so a symbolic link is removed itself and its target
            // stays.
            if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(path.c_str());
        }
    }
    // rmdir succeeds only on an empty folder: a file of any other kind keeps the folder and makes
    // the result false.
    return ::rmdir(folder.c_str()) == 0;
}

}  // namespace

QueueSetupPlaces DefaultSetupPlaces(CQueueRegistry& registry, CIniFile& settings) {
    QueueSetupPlaces places;
    char self[PATH_MAX] = {};
    // readlink adds no terminating zero, so the text is built from the returned length. If it
    // fails, the program path stays empty and InstallQueue returns 1.
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) places.program = std::string(self, std::size_t(length)).c_str();
    places.applications = (EnvFolder("XDG_DATA_HOME", ".local/share") + "/applications").c_str();
    places.autostart = (EnvFolder("XDG_CONFIG_HOME", ".config") + "/autostart").c_str();
    // Only the addresses are kept, so the registry and the settings must outlive the returned
    // places.
    places.registry = &registry;
    places.settings = &settings;
    return places;
}

bool IsValidSetupName(const CString& name) {
    if (!CQueueRegistry::IsValidQueueName(name)) return false;
    const std::string& text = name.str();
    // front and back need a text that is not empty, which the check above ensures. A leading dash
    // could be read as an option, because the name is passed as a program argument.
    if (text.front() == '.' || text.front() == '-' || text.front() == ' ' || text.back() == ' ') return false;
    return text.find_first_of("\"'`$\\%;&|<>*?:=") == std::string::npos;
}

CString QuoteExecArgument(const CString& text) {
    std::string out = "\"";
    for (char ch : text.str()) {
        if (ch == '"' || ch == '`' || ch == '$' || ch == '\\') out += '\\';
        // A single % starts a field code in an Exec line, so 50% is written as 50%%.
        if (ch == '%') out += '%';
        out += ch;
    }
    return (out + "\"").c_str();
}

bool GetDesktopEntryComment(const CString& path, CString& comment) {
    std::optional<std::string> bytes = ReadFileBytes(path.str(), nullptr, 1 << 16);
    // rfind with position 0 tests only the start of the text, so the header must be the very first
    // bytes.
    if (!bytes || bytes->rfind("[Desktop Entry]", 0) != 0) return false;
    std::size_t pos = 0;
    while (pos < bytes->size()) {
        std::size_t end = bytes->find('\n', pos);
        std::string line = bytes->substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // The first such line wins. A translated one such as Comment[de]= does not match.
        if (line.rfind("Comment=", 0) == 0) {
            comment = line.substr(8).c_str();
            return true;
        }
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    // An entry without a comment still gives true with an empty text; false means that the file is
    // no readable entry.
    comment.Empty();
    return true;
}

// Answers whether this process may change the registry store, not whether the user is an
// administrator: root passes, and so does anyone with write access to the store file. When that
// file does not exist yet, a writable folder or one that is itself missing is enough.
bool IsUserAdmin(const CQueueRegistry& registry) {
    if (::geteuid() == 0) return true;
    std::string file = registry.GetStore().FilePath();
    std::string folder = file.substr(0, file.rfind('/'));
    if (folder.empty()) folder = "/";
    if (::access(file.c_str(), F_OK) == 0) return ::access(file.c_str(), W_OK) == 0;
    return ::access(folder.c_str(), W_OK) == 0 || (::access(folder.c_str(), F_OK) != 0 && errno == ENOENT);
}

int InstallQueue(const QueueSetupInfo& info, const QueueSetupPlaces& places) {
    if (!IsValidSetupName(info.name)) return kSetupBadName;
    if (places.program.IsEmpty()) return 1;
    if (places.applications.IsEmpty()) return 2;
    CString group;
    // The group name becomes a folder below the applications folder, so a slash or a dot name must
    // not lead out of it.
    if (!places.registry->GetGroupName(group) || !CQueueRegistry::IsValidQueueName(group) || group == "." ||
        group == "..")
        return 3;
    const std::string entry = DesktopEntry(info, places);
    const std::string groupFolder = places.applications.str() + "/" + group.str();
    std::vector<std::string> madeFolders;
    // Takes the old entry's bytes before anything is changed, so a failed reinstall puts the
    // earlier entry back.
    CUndoFile programsEntry(groupFolder + "/" + info.name.str() + ".desktop");
    std::optional<CUndoFile> startupEntry;
    auto undoEntries = [&] {
        if (startupEntry) startupEntry->Undo();
        programsEntry.Undo();
        // The folders go last and innermost first, since each must be empty to be removed.
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) ::rmdir(it->c_str());
    };
    if (!MakeFolders(groupFolder, madeFolders) || !programsEntry.Write(entry)) {
        undoEntries();
        return 4;
    }
    if (info.autostart) {
        if (places.autostart.IsEmpty()) {
            undoEntries();
            return 5;
        }
        startupEntry.emplace(places.autostart.str() + "/" + info.name.str() + ".desktop");
        if (!MakeFolders(places.autostart.str(), madeFolders) || !startupEntry->Write(entry)) {
            undoEntries();
            return 6;
        }
    }
    bool oldMonitor = false;
    CString oldDir, oldPort;
    // The old values are read before they are overwritten. With them a later failure can restore
    // the queue; without them it deletes the key.
    bool existed = places.registry->ReadQueue(info.name, oldMonitor, oldDir, oldPort);
    if (!places.registry->WriteQueue(info.name, info.monitor != 0, info.spoolDir, info.port)) {
        if (existed) places.registry->WriteQueue(info.name, oldMonitor, oldDir, oldPort);
        else places.registry->DeleteQueue(info.name);
        undoEntries();
        return 7;
    }
    // The last step, so its failure has to take back both the registry key and the entries.
    if (!places.settings->PutString(IniPrinterPorts, info.spoolDir, "")) {
        if (existed) places.registry->WriteQueue(info.name, oldMonitor, oldDir, oldPort);
        else places.registry->DeleteQueue(info.name);
        undoEntries();
        return kSetupPortEntry;
    }
    return 0;
}

int UninstallQueue(const QueueSetupInfo& info, const QueueSetupPlaces& places) {
    // This check is looser than the one for installing: a queue named a;b cannot be installed here
    // but can still be removed.
    if (!CQueueRegistry::IsValidQueueName(info.name)) return kSetupBadName;
    if (places.applications.IsEmpty()) return 1;
    CString group;
    if (!places.registry->GetGroupName(group) || !CQueueRegistry::IsValidQueueName(group)) return 2;
    // A local queue's print thread ends before anything of the queue goes; a job still printing
    // (in another program) keeps the queue.
    if (!info.monitor && places.stopPrinter) places.stopPrinter(info.name);
    if (!info.monitor && HasPrintingJob(info.spoolDir)) return kRemovePrinting;
    const std::string file = info.name.str() + ".desktop";
    // After a failure further down, a second run passes this step, because an entry that is
    // already gone counts as removed.
    if (!RemoveOwnEntry(places.applications.str() + "/" + group.str() + "/" + file)) return 3;
    if (places.autostart.IsEmpty()) return 4;
    if (!RemoveOwnEntry(places.autostart.str() + "/" + file)) return 5;
    if (!places.registry->DeleteQueue(info.name)) return 6;
    // A monitor's spool folder belongs to the other computer's queue: it is never deleted here.
    if (info.deleteDirectory && !info.monitor && !info.spoolDir.IsEmpty()) {
        std::string folder = info.spoolDir.str();
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (!ClearSpoolFolder(folder)) return 7;
    }
    return 0;
}
