// CDdeCommand: one command of an execute string from another program: "[new(", "[open(", "[save(",
// "[import(", "[printenv(", "[print(" or "[quit(" with its arguments, parsed and then run on the
// application and its main frame.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/runtime_class.h"
#include "platform/base/win_types.h"

#include <set>

class CDocument;
class CMainFrame;
class COrvaApp;

// What the commands of one execute string share: the documents they made.
struct CDdeCommandContext {
    std::set<CDocument*> created;
};

class CDdeCommand : public CObject {
public:
    enum Type { None = 0, New, Open, Save, Import, PrintEnv, Print, Quit };

    // TRUE when text is a command of the table and its argument is well formed.
    BOOL Parse(const char* text);
    // Runs the parsed command; FALSE for none or when its action fails.
    BOOL Execute(COrvaApp* app, CMainFrame* frame, CDdeCommandContext* context = nullptr);

    Type GetType() const { return m_type; }
    const CString& GetArgument() const { return m_argument; }
    const CString& GetSecondArgument() const { return m_second; }

private:
    Type m_type = None;
    CString m_argument;
    CString m_second;
};
