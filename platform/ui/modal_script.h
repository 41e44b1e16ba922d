// Scripted answers to modal dialogs and sheets: each DoModal takes the next script queued here and
// runs it once its window is up, inside its modal loop; the script works the controls and ends the
// dialog. With nothing queued a modal dialog waits for the operator.
#pragma once

#include <functional>

class CWnd;

using ModalScript = std::function<void(CWnd& modal)>;

void AfxQueueModalScript(ModalScript script);
bool AfxHasModalScript();
ModalScript AfxTakeModalScript();
void AfxClearModalScripts();
// Runs the next script (if any) for a modal window that has just been shown.
void AfxRunModalScriptLater(CWnd& modal);
