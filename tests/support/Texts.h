#pragma once
// Numbers as the screens show them.

#include <QList>
#include <QStringList>

// Each count as its decimal text, as a gem count is shown.
inline QStringList asTexts(const QList<int>& counts) {
    QStringList out;
    for (int n : counts)
        out.append(QString::number(n));
    return out;
}
