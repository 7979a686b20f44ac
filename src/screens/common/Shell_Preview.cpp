#include "Shell_Preview.h"

#include "ScreenOpening.h"

void Shell_Preview::opening() {
    ScreenOpening::applyTallScreenOffsets(this);
    ScreenOpening::showLayoutVariant(this);
}
