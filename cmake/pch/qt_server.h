// The server's headers: the HTTP library alone takes two seconds to parse, in every file that reaches it.
#include "qt_core.h"

#include <httplib.h>
