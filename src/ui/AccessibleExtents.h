#pragma once

// Screen readers get each item's rectangle as drawn: in window pixels after the design canvas's
// scaling, cut to the views that clip it, and an item cut away entirely (a row scrolled out of
// its list) is reported off screen, so a reader walks only into what the user can see.
namespace AccessibleExtents {
// Call once the first screen is built (Qt Quick's own accessibility factory is installed then).
void install();
} // namespace AccessibleExtents
