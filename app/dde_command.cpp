/*
 * Turns one bracketed command string into a type and up to two arguments, then carries it out.
 * Parse must succeed first, since it leaves the type at None on failure and Execute then returns
 * FALSE. Execute works through the application, the main frame and the active job; new and import
 * can create that job and record it in the shared context. Import and print use that record to
 * decide whether the job's modified mark may be cleared afterwards.
 */
#include "app/dde_command.h"

#include "app/job_doc.h"
#include "app/main_frame.h"
#include "app/orva_app.h"
#include "app/rotate_cmd.h"
#include "platform/ui/mdi_child_wnd.h"
#include "platform/ui/win_defs.h"
#include "platform/ui/win_messages.h"

#include <cctype>
#include <string>

namespace {

struct Prefix {
    const char* text;
    CDdeCommand::Type type;
};

// In the order they are tried: "[printenv(" before "[print(".
constexpr Prefix kPrefixes[] = {
    {"[new(", CDdeCommand::New},       {"[open(", CDdeCommand::Open},         {"[save(", CDdeCommand::Save},
    {"[import(", CDdeCommand::Import}, {"[printenv(", CDdeCommand::PrintEnv}, {"[print(", CDdeCommand::Print},
    {"[quit(", CDdeCommand::Quit},
};

// The text between a double quote first and last.
bool Quoted(const std::string& argument, std::string& out) {
    // The length test keeps a lone quote from counting as both the first and the last one. Quotes
    // inside the text are kept as they are.
    if (argument.size() < 2 || argument.front() != '"' || argument.back() != '"') return false;
    out = argument.substr(1, argument.size() - 2);
    return true;
}

// Leading decimal digits (after an optional sign); no digits count as 0.
int LeadingInt(const std::string& text) {
    // Text after the digits is ignored: " -12x" gives -12, and "x12" gives 0.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 1000000000; ++i)
        value = value * 10 + (text[i] - '0');
    return int(negative ? -value : value);
}

CJobDoc* ActiveJob(CMainFrame* frame) {
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    // The cast yields null when the active document is of another kind, so callers treat that like
    // having no job.
    return child ? dynamic_cast<CJobDoc*>(child->GetActiveDocument()) : nullptr;
}

// A job made by this string or unmodified before the command is left unmodified; another keeps the
// operator's changes marked.
void ClearModifiedIfOurs(CJobDoc* doc, BOOL modifiedBefore, const CDdeCommandContext* context) {
    if (!modifiedBefore || (context && context->created.count(doc))) doc->SetModifiedFlag(FALSE);
}

}  // namespace

BOOL CDdeCommand::Parse(const char* text) {
    // Reset first, so that a refused text leaves nothing of an earlier command to be executed.
    m_type = None;
    m_argument.Empty();
    m_second.Empty();
    CString copy(text ? text : "");
    copy.TrimLeft();
    copy.TrimRight();
    const std::string s = copy.str();
    if (s.size() < 2 || s.compare(s.size() - 2, 2, ")]") != 0) return FALSE;
    for (const Prefix& prefix : kPrefixes) {
        const std::string p(prefix.text);
        if (s.compare(0, p.size(), p) != 0) continue;
        if (s.size() < p.size() + 2) return FALSE;
        // Cuts off the prefix and the closing ")]": from [open("a")] the argument is "a" with its
        // quotes still on.
        const std::string argument = s.substr(p.size(), s.size() - p.size() - 2);
        std::string value;
        switch (prefix.type) {
        case New:
            // Empty parentheses are accepted here; the new job then keeps the title it was given
            // on creation.
            if (!argument.empty() && !Quoted(argument, value)) return FALSE;
            break;
        case Open:
        case Save:
        case PrintEnv:
            if (!Quoted(argument, value)) return FALSE;
            break;
        case Import: {
            if (argument.size() < 2 || argument[0] != '"') return FALSE;
            const size_t close = argument.find('"', 1);
            // A missing closing quote or an empty file name is refused.
            if (close == std::string::npos || close == 1) return FALSE;
            // For "a.tif",1 the closing quote is at 6, so the value is a.tif and the second
            // argument starts at 8 and is 1. With nothing after the quote the second argument
            // stays empty, which Execute reads as 0, no rotation.
            value = argument.substr(1, close - 1);
            // The character after the closing quote (normally a comma) is skipped.
            if (close + 2 <= argument.size()) m_second = argument.substr(close + 2).c_str();
            break;
        }
        // Taken without quotes or checks; Execute reads it as a number.
        case Print: value = argument; break;
        case Quit:
        case None: break;
        }
        m_type = prefix.type;
        m_argument = value.c_str();
        return TRUE;
    }
    return FALSE;
}

BOOL CDdeCommand::Execute(COrvaApp* app, CMainFrame* frame, CDdeCommandContext* context) {
    if (!app || !frame) return FALSE;
    switch (m_type) {
    case None: return FALSE;
    case New: {
        app->OnFileNew();
        CJobDoc* doc = ActiveJob(frame);
        if (!doc) return FALSE;
        // Recorded so that a later command of the same string can clear the modified mark of this
        // job.
        if (context) context->created.insert(doc);
        if (!m_argument.IsEmpty()) doc->SetTitle(m_argument.c_str());
        return TRUE;
    }
    case Open: return app->OpenDocumentFile(m_argument.c_str()) != nullptr;
    case Save: {
        CJobDoc* doc = ActiveJob(frame);
        return doc ? doc->DoSave(m_argument.c_str(), TRUE) : FALSE;
    }
    case Import: {
        CJobDoc* doc = ActiveJob(frame);
        if (!doc) {
            app->OnFileNew();
            doc = ActiveJob(frame);
            if (!doc) return FALSE;
            if (context) context->created.insert(doc);
        }
        // Has to be read before the insertion and the rotation, which may mark the job as modified
        // themselves.
        const BOOL modifiedBefore = doc->IsModified();
        if (!doc->InsertImageFile(m_argument.c_str(), -1, nullptr, FALSE)) return FALSE;
        // The command ends itself: in the document's undo list, or as its pending command.
        if (LeadingInt(m_second.str()) != 0) (new CRotateCmd(doc))->Execute();
        ClearModifiedIfOurs(doc, modifiedBefore, context);
        return TRUE;
    }
    case PrintEnv: return app->SwitchPrintEnv(m_argument.c_str());
    case Print: {
        CJobDoc* doc = ActiveJob(frame);
        if (!doc || doc->IsEmpty()) return FALSE;
        // Read before printing for the same reason as in import. An argument of 0, or none at all,
        // selects ID_FILE_PRINT; any other number selects ID_FILE_PRINT_DIRECT.
        const BOOL modifiedBefore = doc->IsModified();
        // The whole print runs inside this call.
        frame->SendMessage(WM_COMMAND, LeadingInt(m_argument.str()) == 0 ? ID_FILE_PRINT : ID_FILE_PRINT_DIRECT);
        ClearModifiedIfOurs(doc, modifiedBefore, context);
        return TRUE;
    }
    // Posted, not sent, so this call returns before the frame handles the close.
    case Quit: frame->PostMessage(WM_CLOSE); return TRUE;
    }
    return FALSE;
}
