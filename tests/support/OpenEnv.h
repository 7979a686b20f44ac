#pragma once
// How a screen test case opens its environment (the `Env` of its *_env.h: a fresh loopback
// server, settings and texts): SG_OPEN_ENV(env); fails the case with the reason when it cannot.

#include <QTest>

#define SG_OPEN_ENV(name) \
    Env name;             \
    QVERIFY2(name.ok(), qPrintable(name.error()))
