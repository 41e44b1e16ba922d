/*
 * Checks that source files include only what a table of ranked folders allows. ReadLayerTable
 * turns the table into rules, and CheckLayers gathers the source files under a root and hands them
 * in sorted order to a Checker. For each include line the checker finds the rules that own the two
 * sides and records a violation or, between folders of one rank, an edge. Circles show only once
 * all edges are known, so they are looked for in Finish. Describe turns a violation into a line of
 * text.
 */
#include "tests/layers/layer_check.h"

#include <fstream>
#include <map>
#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

bool IsUnder(const std::string& path, const std::string& folder)
{
    // The slash test keeps "platform/base" from claiming "platform/basement/x.h". The folder
    // itself is not under itself.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The rule of the deepest table folder that holds path, or null.
const LayerRule* OwnerOf(const std::string& path, const std::vector<LayerRule>& rules)
{
    const LayerRule* best = nullptr;
    for (const LayerRule& rule : rules) {
        // The longest matching folder wins: with rules for "platform" and "platform/base",
        // "platform/base/file.h" belongs to the second. The result points into rules, so it lasts
        // only as long as that vector is unchanged.
        if (IsUnder(path, rule.folder) && (!best || rule.folder.size() > best->folder.size()))
            best = &rule;
    }
    return best;
}

// "plugins/importers/x.cpp" belongs to the plug-in folder "plugins/importers".
std::string PluginFolder(const std::string& path, const LayerRule& rule)
{
    // Path must lie under the rule's folder. For the rule "plugins" and the path in the example,
    // start is 8 and the next slash is at 17, giving "plugins/importers". A file directly in the
    // rule's folder belongs to that folder.
    const size_t start = rule.folder.size() + 1;
    const size_t slash = path.find('/', start);
    return slash == std::string::npos ? rule.folder : path.substr(0, slash);
}

// QWidget, QtCore/QString, qglobal.h's kin QtGlobal: the first part of the name is Qt's.
bool IsQtHeader(const std::string& name)
{
    const std::string first = name.substr(0, name.find('/'));
    if (first.size() < 2 || first[0] != 'Q') return false;
    // The cast is needed because isupper is undefined for negative char values.
    return first[1] == 't' || std::isupper(static_cast<unsigned char>(first[1]));
}

// The quote character ('<' or '"') and the name of an include line; false for any other line.
bool ParseInclude(const std::string& line, char& quote, std::string& name)
{
    // Blanks are allowed before and after the number sign. Each line is judged alone, so an
    // include under #if counts whatever the condition.
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return false;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return false;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) return false;
    quote = line[i];
    const size_t end = line.find(quote == '<' ? '>' : '"', i + 1);
    if (end == std::string::npos) return false;
    name = line.substr(i + 1, end - i - 1);
    return true;
}

bool IsSourceFile(const fs::path& path)
{
    static const std::set<std::string> exts = {".h", ".hpp", ".c", ".cc", ".cpp", ".inc"};
    return exts.count(path.extension().string()) != 0;
}

// Applies to the folders directly under the root; a "tests" folder deeper down is still checked.
// The prefix tests also catch names such as "build-debug" and ".git".
bool IsSkippedTopFolder(const std::string& name)
{
    return name == "tests" || name == "bench" || name == "tools" || name == "docs" ||
           name == "cmake" || name == "scripts" || name == "defaults" ||
           name.rfind("build", 0) == 0 || name.rfind('.', 0) == 0;
}

// An include between two folders of one rank, kept with its place in the source so that a circle
// can be reported there.
struct Edge {
    std::string from, to;
    LayerViolation where;
};

// Call CheckFile for all files first and Finish once at the end, since Finish moves the list of
// violations out.
class Checker {
public:
    explicit Checker(const std::vector<LayerRule>& rules) : m_rules(rules) {}

    void CheckFile(const std::string& rel, const fs::path& full)
    {
        const LayerRule* owner = OwnerOf(rel, m_rules);
        if (!owner) {
            m_out.push_back({rel, 0, "", "folder is not in the table of layers"});
            return;
        }
        const std::string own = owner->plugin ? PluginFolder(rel, *owner) : owner->folder;
        std::ifstream in(full);
        std::string line, name;
        int number = 0;
        char quote = 0;
        while (std::getline(in, line)) {
            ++number;
            if (!ParseInclude(line, quote, name))
                continue;
            LayerViolation v{rel, number, name, ""};
            // The kind of quote picks the check: angle brackets are held only to the Qt rule,
            // quotes only to the layer rules.
            if (quote == '<')
                CheckSystemInclude(*owner, v);
            else
                CheckOwnInclude(*owner, own, v);
        }
    }

    std::vector<LayerViolation> Finish()
    {
        ReportCycles();
        return std::move(m_out);
    }

private:
    void CheckSystemInclude(const LayerRule& owner, LayerViolation& v)
    {
        if (IsQtHeader(v.include) && !owner.qt) {
            v.reason = "includes a Qt header";
            m_out.push_back(v);
        }
    }

    // The tests run from special to general. Plug-ins are settled first and leave early, so ranks
    // and only= lists do not bind them. Then come includes of plug-in code, the same folder, rank,
    // the only= list and, last, equal rank.
    void CheckOwnInclude(const LayerRule& owner, const std::string& own, LayerViolation& v)
    {
        const LayerRule* target = OwnerOf(v.include, m_rules);
        if (!target)
            return;  // relative to the including file
        if (owner.plugin) {
            if (target->folder != "plugins/sdk" && !IsUnder(v.include, own)) {
                v.reason = "a plug-in includes only plugins/sdk and its own folder";
                m_out.push_back(v);
            }
            return;
        }
        if (target->plugin) {
            v.reason = "includes a plug-in's code";
            m_out.push_back(v);
            return;
        }
        if (target->folder == owner.folder)
            return;
        // A larger rank is a higher folder: rank 2 may include rank 1, but not the other way
        // round.
        if (target->rank > owner.rank) {
            v.reason = "includes a higher folder (" + target->folder + ")";
            // An empty list means no limit. The list narrows what the rank allows and cannot open
            // a higher folder.
            m_out.push_back(v);
        } else if (!owner.only.empty() &&
                   std::find(owner.only.begin(), owner.only.end(), target->folder) ==
                       owner.only.end()) {
            v.reason = owner.folder + " may include only its listed folders";
            m_out.push_back(v);
        } else if (target->rank == owner.rank) {
            m_edges.push_back({owner.folder, target->folder, v});
        }
    }

    // Folders of one rank may use each other, but not in a circle.
    void ReportCycles()
    {
        std::map<std::string, std::set<std::string>> next;
        for (const Edge& e : m_edges)
            next[e.from].insert(e.to);
        for (const Edge& e : m_edges) {
            // An edge is part of a circle when its target leads back to its source. With A to B, B
            // to C and C to A, all three includes are reported, each at its own line.
            if (Reaches(next, e.to, e.from)) {
                LayerViolation v = e.where;
                v.reason = "circle between " + e.from + " and " + e.to;
                m_out.push_back(v);
            }
        }
    }

    static bool Reaches(const std::map<std::string, std::set<std::string>>& next,
                        const std::string& from, const std::string& to)
    {
        std::set<std::string> seen;
        std::vector<std::string> work{from};
        while (!work.empty()) {
            const std::string at = work.back();
            work.pop_back();
            if (at == to)
                return true;
            // Skipping folders already visited is what ends the search when the graph has circles.
            if (!seen.insert(at).second)
                continue;
            auto it = next.find(at);
            if (it != next.end())
                work.insert(work.end(), it->second.begin(), it->second.end());
        }
        return false;
    }

    // Only a reference, so the rules must outlive the checker.
    const std::vector<LayerRule>& m_rules;
    std::vector<LayerViolation> m_out;
    std::vector<Edge> m_edges;
};

}  // namespace

// A line holds a rank, a folder and optional flags, as in "2 platform/color qt
// only=platform/base,platform/math". An unreadable table, a rank without a folder or an unknown
// flag throws, so a typing error cannot quietly loosen a rule.
std::vector<LayerRule> ReadLayerTable(const fs::path& table)
{
    std::ifstream in(table);
    if (!in)
        throw std::runtime_error("cannot read " + table.string());
    std::vector<LayerRule> rules;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        LayerRule rule;
        // Skips blank lines and pure comments, and also any line that does not start with a
        // number.
        if (!(fields >> rule.rank))
            continue;
        if (!(fields >> rule.folder))
            throw std::runtime_error("no folder in: " + line);
        std::string flag;
        while (fields >> flag) {
            if (flag == "qt") {
                rule.qt = true;
            } else if (flag == "plugin") {
                rule.plugin = true;
            } else if (flag.rfind("only=", 0) == 0) {
                // Five is the length of "only=". A bare "only=" leaves the list empty, which
                // CheckOwnInclude takes as no limit.
                std::istringstream list(flag.substr(5));
                std::string name;
                while (std::getline(list, name, ','))
                    rule.only.push_back(name);
            } else {
                throw std::runtime_error("unknown flag " + flag);
            }
        }
        rules.push_back(rule);
    }
    return rules;
}

std::vector<LayerViolation> CheckLayers(const fs::path& root, const std::vector<LayerRule>& rules)
{
    Checker checker(rules);
    std::vector<std::string> files;
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        // Files directly in the root are passed over, as only folders are entered.
        if (!top.is_directory() || IsSkippedTopFolder(top.path().filename().string()))
            continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path())) {
            // Paths are made relative to the root with forward slashes on every platform, the form
            // the table and IsUnder use.
            if (e.is_regular_file() && IsSourceFile(e.path()))
                files.push_back(fs::relative(e.path(), root).generic_string());
        }
    }
    // Folder iteration has no fixed order; sorting gives the same report on each run.
    std::sort(files.begin(), files.end());
    for (const std::string& rel : files)
        checker.CheckFile(rel, root / rel);
    return checker.Finish();
}

// Gives for example "app/a.cpp:12: #include QString: includes a Qt header", or just file and
// reason when the line is 0.
std::string Describe(const LayerViolation& v)
{
    std::string text = v.file;
    if (v.line > 0) {
        text += ':';
        text += std::to_string(v.line);
        text += ": #include ";
        text += v.include;
    }
    text += ": ";
    text += v.reason;
    return text;
}
