#pragma once
// How a screen test case opens its environment, failing the case with the reason when it cannot.

#include <QString>
#include <QTest>

// The `Env` of the test's *_env.h (a fresh loopback server, settings and texts): SG_OPEN_ENV(env);
#define SG_OPEN_ENV(name)                                                                                              \
    Env name;                                                                                                          \
    QVERIFY2(name.ok(), qPrintable(name.error()))

// A set-up step that returns what went wrong, "" for nothing: SG_SET_UP(env.setUp());
#define SG_SET_UP(call)                                                                                                \
    do {                                                                                                               \
        const QString why_ = (call);                                                                                   \
        QVERIFY2(why_.isEmpty(), qPrintable(why_));                                                                    \
    } while (0)
