/*
 * Checks how message boxes reach the installed service. AfxMessageBox turns a text or a string id
 * into a CMessageRequest and hands it to the current service, here a CMessageRecorder that keeps
 * the request and replies from answers queued beforehand. A CScopedMessageService installs the
 * recorder for the length of a block. The death tests cover a script that runs out or does not fit
 * the box, and a call with no service at all.
 */
#include "platform/base/message_service.h"

#include <gtest/gtest.h>

TEST(MessageRequest, AnswersAndDefaultButton) {
    struct Case {
        unsigned type;
        std::vector<int> answers;
        int defaultAnswer;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, {IDOK}, IDOK},
        {MB_OK | MB_DEFBUTTON2, {IDOK}, IDOK},  // no second button: the first stays the default
        {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
    };
    for (const Case& c : cases) {
        // Buttons, default button and icon share one type word: MB_YESNO with MB_DEFBUTTON2 offers
        // IDYES and IDNO and takes the second, IDNO, as default.
        CMessageRequest request;
        request.type = c.type;
        EXPECT_EQ(request.Answers(), c.answers) << std::hex << c.type;
        EXPECT_EQ(request.DefaultAnswer(), c.defaultAnswer) << std::hex << c.type;
    }
    CMessageRequest yesNo;
    yesNo.type = MB_YESNO | MB_ICONEXCLAMATION;
    EXPECT_EQ(yesNo.Icon(), unsigned(MB_ICONEXCLAMATION));
    EXPECT_FALSE(yesNo.Offers(IDOK));
}

TEST(MessageService, AfxShapesReachTheServiceWithTheirHelpContext) {
    CMessageRecorder recorder;
    CScopedMessageService scope(recorder);
    // Answers are used up in the order queued, one for each box, so they must match the calls
    // below in number and order.
    recorder.Answer(IDOK).Answer(IDNO).Answer(IDOK);

    EXPECT_EQ(AfxMessageBox("qeps error 3"), IDOK);
    EXPECT_EQ(AfxMessageBox(16421, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
    // The explicit third argument replaces the default help context, so 0 is recorded and not
    // 61713.
    EXPECT_EQ(AfxMessageBox(61713, MB_OK, 0), IDOK);

    std::vector<CMessageRequest> asked = recorder.Asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].text, "qeps error 3");
    EXPECT_EQ(asked[0].stringId, 0u);
    EXPECT_EQ(asked[0].helpId, 0u);
    EXPECT_EQ(asked[1].stringId, 16421u);
    EXPECT_EQ(asked[1].helpId, 16421u);  // a string id is its own help context by default
    EXPECT_EQ(asked[1].type, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(asked[2].helpId, 0u);
    EXPECT_EQ(recorder.Remaining(), 0u);
}

TEST(MessageService, ScopesNestAndRestore) {
    CMessageRecorder outer, inner;
    outer.Answer(IDYES);
    inner.Answer(IDCANCEL);
    IMessageService* before = GetMessageService();
    {
        CScopedMessageService a(outer);
        {
            // Each scope puts back the service it found, so scopes have to end in the reverse
            // order of their start; nested blocks ensure that.
            CScopedMessageService b(inner);
            EXPECT_EQ(AfxMessageBox("inner", MB_OKCANCEL), IDCANCEL);
        }
        EXPECT_EQ(AfxMessageBox("outer", MB_YESNO), IDYES);
    }
    EXPECT_EQ(GetMessageService(), before);
    EXPECT_EQ(inner.AskedCount(), 1u);
    EXPECT_EQ(outer.AskedCount(), 1u);
}

TEST(MessageRecorder, ExpectationsAndOkBoxes) {
    CMessageRecorder recorder;
    CScopedMessageService scope(recorder);
    recorder.Expect(16398, IDYES).ExpectText("Outliner.dll", IDOK);
    recorder.AcknowledgeOkBoxes(true);

    // Expect(16398) is next in the script, yet this box passes because an OK box no longer draws
    // on it.
    EXPECT_EQ(AfxMessageBox(16399, MB_OK | MB_ICONINFORMATION), IDOK);  // answered without the script
    EXPECT_EQ(AfxMessageBox(16398, MB_YESNO | MB_ICONQUESTION), IDYES);
    // The Yes/No box used one entry and the acknowledged box none, so the ExpectText entry is
    // still waiting.
    EXPECT_EQ(recorder.Remaining(), 1u);
    recorder.AcknowledgeOkBoxes(false);
    // With the shortcut off an OK box uses the script again. The expected text matches although
    // the message goes on after it.
    EXPECT_EQ(AfxMessageBox("Outliner.dll Version mismatch", MB_OK), IDOK);
    EXPECT_EQ(recorder.AskedCount(), 3u);
}

class MessageRecorderDeathTest : public testing::Test {
protected:
    // The threadsafe style runs the binary again for each death test, so the statement executes in
    // a process of its own.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(MessageRecorderDeathTest, FailsLoudlyInsteadOfGuessing) {
    EXPECT_DEATH(
        {
            CMessageRecorder recorder;
            CScopedMessageService scope(recorder);
            AfxMessageBox(16425, MB_YESNO);
        },
        "no answer left.*string 16425");
    EXPECT_DEATH(
        {
            CMessageRecorder recorder;
            CScopedMessageService scope(recorder);
            recorder.Expect(16426, IDYES);
            AfxMessageBox(16427, MB_YESNO);
        },
        "expected string 16426.*string 16427");
    // A scripted answer is checked against the buttons, so a test cannot pass with a reply the
    // user could not have given.
    EXPECT_DEATH(
        {
            CMessageRecorder recorder;
            CScopedMessageService scope(recorder);
            recorder.Answer(IDYES);
            AfxMessageBox(16399, MB_OK);
        },
        "IDYES, which the box does not offer");
    // The service is removed in the child process only; later tests keep theirs.
    EXPECT_DEATH(
        {
            SetMessageService(nullptr);
            AfxMessageBox("nobody listens");
        },
        "no message service installed.*nobody listens");
}
