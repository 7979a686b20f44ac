// Headers every test of the screens parses.
#include "qt_quick.h"
#include "qt_test_core.h"

#include <QQuickWindow>
