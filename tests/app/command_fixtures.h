// A document for the command tests: it holds placed images of counted images, deletes those it still
// holds when it goes, and records what commands add and remove.
#pragma once

#include "app/command_doc.h"
#include "app/selection.h"
#include "app/undo_cmd.h"
#include "tests/engine/placed_fixtures.h"

#include <algorithm>
#include <vector>

class FakeDoc : public CCommandDoc {
public:
    explicit FakeDoc(int levels = 4) : CCommandDoc(levels) {}
    ~FakeDoc() override {
        GetUndoManager().Clear();
        for (CPlacedImg* item : items) delete item;
    }

    CPlacedImg* Place(int sheet = 0) {
        CPlacedImg* item = NewPlaced(0, 0, 10, 10);
        items.push_back(item);
        current = CSelection(item, sheet);
        return item;
    }
    bool Holds(const CPlacedImg* item) const { return std::find(items.begin(), items.end(), item) != items.end(); }

    BOOL GetSelection(CSelection& out, BOOL) override {
        out = current;
        return !current.IsEmpty();
    }
    void AddItems(const CSelection& s) override {
        ++adds;
        for (int i = 0; i < s.GetCount(); ++i) items.push_back(s[i].item);
    }
    void RemoveItems(const CSelection& s) override {
        ++removes;
        for (int i = 0; i < s.GetCount(); ++i) items.erase(std::remove(items.begin(), items.end(), s[i].item), items.end());
    }

    std::vector<CPlacedImg*> items;
    CSelection current;
    int adds = 0;
    int removes = 0;
};

// A command whose instances are counted.
class CountedCmd : public CUndoCmd {
public:
    CountedCmd(CCommandDoc* doc, UINT nameId = 0) : CUndoCmd(doc, nameId) { ++s_live; }
    ~CountedCmd() override { --s_live; }
    static inline int s_live = 0;
};
