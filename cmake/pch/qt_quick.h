// Headers of the Quick and QML layers, on top of the core ones.
#include "qt_core.h"

#include <QCoro/QCoroTask>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
