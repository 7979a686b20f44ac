#pragma once
// The screen catalogue and the start-up wiring of the shell.

#include <QString>

namespace Screens {
// The screen the app opens first.
inline const QString kFirstScreen = QStringLiteral("RA1_SplashScreen");

// Registers every screen and template, and the UI side of the request routines.
void registerAll();
} // namespace Screens
