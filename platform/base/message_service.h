// The message service: every message box and modal question of the system goes through one interface.
// The programs install a box that shows it on screen; tests install CMessageRecorder, which answers from
// a script. Engine code calls AfxMessageBox or ShowMessage and never a window directly.
#pragma once

#include "platform/base/cstring.h"
#include "resources/common/window_styles.h"

#include <cstddef>
#include <mutex>
#include <vector>

class CWnd;

// Style words with the Windows values, so that callers combine them as they always have:
// buttons | icon | default button.
#ifndef MB_OK
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_CANCELTRYCONTINUE 0x00000006u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFBUTTON4 0x00000300u
#define MB_DEFMASK 0x00000F00u
#define MB_HELP 0x00004000u
#endif

// Answers: IDOK, IDCANCEL, ... (resources/common/window_styles.h).

// One question: the text (or the string resource that holds it), the caption, the style word and the
// help context. The box resolves a string id through the resource chain when the text is empty.
struct CMessageRequest {
    CString text;           // the text to show; empty when only stringId is given
    unsigned stringId = 0;  // string resource of the text, 0 when the text is given directly
    CString caption;        // empty: the application's title
    unsigned type = MB_OK;  // buttons | icon | default button
    unsigned helpId = 0;    // help context, 0 for none
    CWnd* owner = nullptr;  // window the box belongs to; null: the application's main window

    unsigned Buttons() const { return type & MB_TYPEMASK; }
    unsigned Icon() const { return type & MB_ICONMASK; }
    // The answers the box offers, in button order.
    std::vector<int> Answers() const;
    // The answer of the default button (the first one unless MB_DEFBUTTONn picks another that exists).
    int DefaultAnswer() const;
    bool Offers(int answer) const;
    // A one-line description for logs and failure messages.
    CString Describe() const;
};

class IMessageService {
public:
    virtual ~IMessageService() = default;
    // Shows the question modally and returns the answer (IDOK, IDCANCEL, IDYES, ...).
    virtual int Show(const CMessageRequest& request) = 0;
};

// The process-wide service. Returns the previous one. Null removes it; asking a question with no service
// installed is a programming error and ends the program with a message on stderr.
IMessageService* SetMessageService(IMessageService* service);
IMessageService* GetMessageService();

// Installs a service for the lifetime of the scope and restores the previous one afterwards.
class CScopedMessageService {
public:
    explicit CScopedMessageService(IMessageService& service) : m_previous(SetMessageService(&service)) {}
    ~CScopedMessageService() { SetMessageService(m_previous); }
    CScopedMessageService(const CScopedMessageService&) = delete;
    CScopedMessageService& operator=(const CScopedMessageService&) = delete;

private:
    IMessageService* m_previous;
};

int ShowMessage(const CMessageRequest& request);

// The framework's shapes: a text with help context 0 by default, or a string id whose help context is the
// id itself by default ((unsigned)-1 means "the id").
int AfxMessageBox(const char* text, unsigned type = MB_OK, unsigned helpId = 0);
int AfxMessageBox(unsigned stringId, unsigned type = MB_OK, unsigned helpId = unsigned(-1));

// Answers questions from a script, in order, and records every question it was asked. A question the
// script does not cover, an answer the box does not offer, or a question other than the one the script
// expects ends the test program at once with a description of the question: a test never runs on a
// guessed answer.
class CMessageRecorder : public IMessageService {
public:
    // The next question, whatever it is, gets this answer.
    CMessageRecorder& Answer(int answer);
    // The next question must show string stringId; it gets this answer.
    CMessageRecorder& Expect(unsigned stringId, int answer);
    // The next question's text must contain textPart; it gets this answer.
    CMessageRecorder& ExpectText(const char* textPart, int answer);
    // Boxes with only an OK button are answered IDOK without using the script (off by default).
    void AcknowledgeOkBoxes(bool on);

    int Show(const CMessageRequest& request) override;

    // Copies, so that a test can read them while another thread may still ask.
    std::vector<CMessageRequest> Asked() const;
    size_t AskedCount() const;
    // Script steps not yet used.
    size_t Remaining() const;

private:
    struct Step {
        int answer = 0;
        unsigned stringId = 0;
        CString textPart;
    };
    [[noreturn]] static void Fail(const char* why, const CMessageRequest& request);

    mutable std::mutex m_mutex;
    std::vector<Step> m_script;
    size_t m_next = 0;
    bool m_acknowledgeOk = false;
    std::vector<CMessageRequest> m_asked;
};
