// Headers every test of the screens parses.
#include "qt_test_core.h"
#include "qt_quick.h"

#include <QQuickWindow>
