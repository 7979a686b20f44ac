// Headers every test of the server parses.
#include "qt_test_core.h"

#include <httplib.h>
