// Headers every test of the screens against the real server parses.
#include "qt_test.h"

#include <httplib.h>
