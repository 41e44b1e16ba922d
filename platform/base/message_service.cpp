// The process-wide message service, the framework-shaped calls and the scripted recorder of tests.
#include "platform/base/message_service.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Holds a plain pointer without ownership: whoever installs a service keeps it alive until it is
// replaced and no Show call is still running.
std::atomic<IMessageService*> g_service{nullptr};

const char* AnswerName(int answer) {
    switch (answer) {
    case IDOK: return "IDOK";
    case IDCANCEL: return "IDCANCEL";
    case IDABORT: return "IDABORT";
    case IDRETRY: return "IDRETRY";
    case IDIGNORE: return "IDIGNORE";
    case IDYES: return "IDYES";
    case IDNO: return "IDNO";
    case IDTRYAGAIN: return "IDTRYAGAIN";
    case IDCONTINUE: return "IDCONTINUE";
    default: return "?";
    }
}

}  // namespace

// Icon and default-button bits are masked off first, so 0x24 (MB_YESNO | MB_ICONQUESTION) gives
// IDYES, IDNO. MB_OK and unlisted button values share the default case, so the list has at least
// one entry, which DefaultAnswer relies on.
std::vector<int> CMessageRequest::Answers() const {
    switch (Buttons()) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {IDOK};
    }
}

int CMessageRequest::DefaultAnswer() const {
    std::vector<int> answers = Answers();
    // The default-button field counts from zero in bits 8 to 11: MB_DEFBUTTON2 is 0x100, so index
    // 1, which is IDNO for MB_YESNO. MB_DEFBUTTON3 on that box gives index 2, past the end, and
    // falls back to IDYES.
    size_t index = (type & MB_DEFMASK) >> 8;
    return index < answers.size() ? answers[index] : answers.front();
}

bool CMessageRequest::Offers(int answer) const {
    std::vector<int> answers = Answers();
    return std::find(answers.begin(), answers.end(), answer) != answers.end();
}

CString CMessageRequest::Describe() const {
    CString answers;
    for (int answer : Answers()) {
        if (!answers.IsEmpty()) answers += "/";
        answers += AnswerName(answer);
    }
    return FormatString("message box: string %u, text \"%s\", caption \"%s\", type 0x%X (%s, default %s), help %u",
                        stringId, text.c_str(), caption.c_str(), type, answers.c_str(),
                        AnswerName(DefaultAnswer()), helpId);
}

// Swapping in one atomic step returns exactly the service that was replaced. CScopedMessageService
// puts that one back, so nested scopes must end in reverse order.
IMessageService* SetMessageService(IMessageService* service) { return g_service.exchange(service); }

IMessageService* GetMessageService() { return g_service.load(); }

int ShowMessage(const CMessageRequest& request) {
    // Loaded once, so that the null test and the call use the same pointer even if another thread
    // swaps the service in between.
    IMessageService* service = g_service.load();
    if (!service) {
        std::fprintf(stderr, "no message service installed for %s\n", request.Describe().c_str());
        std::abort();
    }
    return service->Show(request);
}

int AfxMessageBox(const char* text, unsigned type, unsigned helpId) {
    CMessageRequest request;
    request.text = text;
    request.type = type;
    request.helpId = helpId;
    return ShowMessage(request);
}

int AfxMessageBox(unsigned stringId, unsigned type, unsigned helpId) {
    CMessageRequest request;
    request.stringId = stringId;
    request.type = type;
    // Only -1 is replaced by the string id; an explicit 0 passes through and means no help
    // context.
    request.helpId = helpId == unsigned(-1) ? stringId : helpId;
    return ShowMessage(request);
}

CMessageRecorder& CMessageRecorder::Answer(int answer) {
    std::lock_guard lock(m_mutex);
    // String id 0 and an empty text part switch off both checks in Show, so this step accepts any
    // question whose box offers the answer.
    m_script.push_back({answer, 0, {}});
    return *this;
}

CMessageRecorder& CMessageRecorder::Expect(unsigned stringId, int answer) {
    std::lock_guard lock(m_mutex);
    m_script.push_back({answer, stringId, {}});
    return *this;
}

CMessageRecorder& CMessageRecorder::ExpectText(const char* textPart, int answer) {
    std::lock_guard lock(m_mutex);
    // Show searches the request's own text and does not resolve string ids, so a question given
    // only by id needs Expect instead.
    m_script.push_back({answer, 0, textPart});
    return *this;
}

void CMessageRecorder::AcknowledgeOkBoxes(bool on) {
    std::lock_guard lock(m_mutex);
    m_acknowledgeOk = on;
}

// The lock is held for the whole call, so questions from several threads take script steps one by
// one, in the order they were recorded.
int CMessageRecorder::Show(const CMessageRequest& request) {
    std::lock_guard lock(m_mutex);
    m_asked.push_back(request);
    // Tested before the script, so an acknowledged box uses up no step, even one that was written
    // for it. It is still recorded above.
    if (m_acknowledgeOk && request.Buttons() == MB_OK) return IDOK;
    if (m_next >= m_script.size()) Fail("the script has no answer left", request);
    // The reference stays valid because the methods that add steps need the same lock. Fail does
    // not return, so each check below can rely on the earlier ones having passed.
    const Step& step = m_script[m_next++];
    if (step.stringId != 0 && step.stringId != request.stringId)
        Fail(FormatString("the script expected string %u", step.stringId).c_str(), request);
    if (!step.textPart.IsEmpty() && request.text.Find(step.textPart.c_str()) < 0)
        Fail(FormatString("the script expected a text with \"%s\"", step.textPart.c_str()).c_str(), request);
    if (!request.Offers(step.answer))
        Fail(FormatString("the script answers %s, which the box does not offer", AnswerName(step.answer)).c_str(),
             request);
    return step.answer;
}

std::vector<CMessageRequest> CMessageRecorder::Asked() const {
    std::lock_guard lock(m_mutex);
    return m_asked;
}

size_t CMessageRecorder::AskedCount() const {
    std::lock_guard lock(m_mutex);
    return m_asked.size();
}

size_t CMessageRecorder::Remaining() const {
    std::lock_guard lock(m_mutex);
    // Show advances m_next only while it is below the script size, so the difference cannot wrap
    // below zero.
    return m_script.size() - m_next;
}

// Runs with m_mutex held by Show, so it must not call the locking methods such as Asked or
// Remaining; being static, it works from the request alone.
void CMessageRecorder::Fail(const char* why, const CMessageRequest& request) {
    std::fprintf(stderr, "CMessageRecorder: %s; asked %s\n", why, request.Describe().c_str());
    std::fflush(stderr);
    std::abort();
}
