// CStaticTip: tool tips over the value controls of a dialog that can hold texts longer than the
// control shows; each tip is the control's own current text.
#pragma once

#include <vector>

class CWnd;

class CStaticTip {
public:
    // The dialog that holds the controls; count is how many will be added.
    void Create(CWnd* dialog, int count);
    void AddTool(int controlId);
    // The tips again from the controls' texts (after the dialog changed them).
    void Update();
    void Destroy();

private:
    CWnd* m_dialog = nullptr;
    std::vector<int> m_ids;
};
