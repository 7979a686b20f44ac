#pragma once
// The plan screen's rows, read from the list as built.

#include "MyPlan.h"
#include "TestShell.h"

#include <algorithm>

// The plan rows under `List`, by plan number.
inline QList<MyPlan*> planRows(TestShell& t) {
    QList<MyPlan*> out;
    for (const UiElement& c : t.find(QStringLiteral("List")).children())
        if (auto* p = c.script<MyPlan>()) out.append(p);
    std::sort(out.begin(), out.end(), [](MyPlan* a, MyPlan* b) { return a->no < b->no; });
    return out;
}
