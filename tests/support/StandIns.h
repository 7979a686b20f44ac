#pragma once
// What stands in for the parts a screen test does not look at: the screens it leads to, and the
// version check the screens start on opening.

#include "Navigator.h"
#include "ScreenOpening.h"
#include "ScreenRegistry.h"
#include "ScreenScript.h"
#include "TestShell.h"

#include <QStringList>
#include <QUrl>

// Stands in for a screen that is not under test.
class StandIn : public ScreenScript {};

// Registers a blank stand-in for each name, on top of a real screen of that name.
inline void registerStandIns(const QStringList& names) {
    const QUrl blank(QStringLiteral("qrc:/Schoolgems/Screens/common/Shell_Preview.qml"));
    for (const QString& n : names)
        ScreenRegistry::add<StandIn>(n, blank);
}
// The same, but a name already registered (a real screen) keeps what it has.
inline void registerMissingStandIns(const QStringList& names) {
    const QUrl blank(QStringLiteral("qrc:/Schoolgems/Screens/common/Shell_Preview.qml"));
    for (const QString& n : names)
        if (!ScreenRegistry::find(n)) ScreenRegistry::add<StandIn>(n, blank);
}

// Counts the version checks the screens start, in place of the real one.
inline int& versionChecks() {
    static int n = 0;
    return n;
}
inline void countVersionChecks() {
    ScreenOpening::versionCheck = [](QObject*) { ++versionChecks(); };
}

// Once per test process of a sign-in: the real screens registered (by a first shell), then the
// two homes a sign-in opens replaced by stand-ins.
inline void standInHomes() {
    { TestShell warm; }
    registerStandIns({QStringLiteral("RA3_Main"), QStringLiteral("RAA1_Main")});
}

// Once per test process: the real screens registered (by a first shell), the version check
// counted, and stand-ins for those of the screens led to that are not registered.
inline void prepareScreens(const QStringList& ledTo = {"RA2_Login", "RA3_Main", "RAA1_Main"}) {
    { TestShell warm; }
    countVersionChecks();
    registerMissingStandIns(ledTo);
}
